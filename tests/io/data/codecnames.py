"""The Python codec of an encoding named as the program names it."""
import codecs

# The program's names Python knows under other spellings.
OTHER_NAMES = {
    'IBM00858': 'cp858', 'IBM01140': 'cp1140', 'windows-949': 'cp949', 'x-mac-centraleurroman': 'mac_latin2',
    'x-mac-cyrillic': 'mac_cyrillic', 'x-mac-greek': 'mac_greek', 'x-mac-turkish': 'mac_turkish',
}


def python_codec(name):
    """The codec's name, or None when Python has no codec of the name."""
    for candidate in [name, OTHER_NAMES.get(name, '')]:
        try:
            return codecs.lookup(candidate).name
        except LookupError:
            continue
    return None
