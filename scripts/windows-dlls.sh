# Sourced by the scripts that put a Windows program in a folder with the
# DLLs it loads (scripts/package-windows.sh, scripts/bench-windows.sh).
#
#   copy_imported_dlls OBJDUMP STAGE FOLDER... -- FILE...
#
# Copies into STAGE every DLL that one of the FILEs, or a DLL copied for
# them, imports and that one of the FOLDERs holds, until nothing new is
# imported; the DLLs that none of them holds are Windows' own.
copy_imported_dlls() {
  local objdump=$1 stage=$2 file dll folder found
  shift 2
  local -a folders=() queue=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    folders+=("$1")
    shift
  done
  shift
  queue=("$@")
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
      [ -n "$dll" ] || continue
      [ -z "$(find "$stage" -maxdepth 1 -iname "$dll" -print -quit)" ] || continue
      found=""
      for folder in "${folders[@]}"; do
        found=$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null || true)
        [ -n "$found" ] && break
      done
      [ -n "$found" ] || continue
      cp "$found" "$stage/"
      queue+=("$stage/$(basename "$found")")
    done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done
}
