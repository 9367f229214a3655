# Sourced by the memory-ceiling benchmarks once `build` and `work` are set:
# ceiling_setup stops unless the programs it is given are built, and makes
# the work folder the program's home, settings and temporary folder.
ceiling_setup() {
    local program
    for program in "$@"; do
        if [ ! -x "$build/bin/$program" ]; then
            echo "Missing $build/bin/$program: cmake --build $build --target $*" >&2
            exit 2
        fi
    done
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$work/home/.config"
    export TMPDIR="$work/tmp"
    mkdir -p "$XDG_CONFIG_HOME/Penwick" "$TMPDIR"
}
