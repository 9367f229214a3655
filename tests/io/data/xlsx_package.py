# The parts every .xlsx made by the test scripts shares: the content types,
# the relationships and the workbook of one sheet "Data" whose cells are in
# xl/worksheets/sheet1.xml and its texts in xl/sharedStrings.xml. The script
# writes those two parts itself.
MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
RELATIONSHIPS = 'http://schemas.openxmlformats.org/package/2006/relationships'
OFFICE = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
TYPES = 'application/vnd.openxmlformats-officedocument.spreadsheetml'
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def write_package(book):
    """Writes the shared parts into the open zipfile.ZipFile book."""
    book.writestr('[Content_Types].xml', XML + (
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="%s.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="%s.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="%s.sharedStrings+xml"/>'
        '</Types>') % (TYPES, TYPES, TYPES))
    book.writestr('_rels/.rels', XML + (
        '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>') % (RELATIONSHIPS, OFFICE))
    book.writestr('xl/workbook.xml', XML + (
        '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets>'
        '</workbook>') % (MAIN, OFFICE))
    book.writestr('xl/_rels/workbook.xml.rels', XML + (
        '<Relationships xmlns="%s">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
        '</Relationships>') % (RELATIONSHIPS, OFFICE, OFFICE))
