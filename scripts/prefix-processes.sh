# Sourced by the scripts that watch the programs of a Wine prefix. The scan of /proc is polled many times
# a second: it reads with shell builtins alone, where a process started per entry cost about a second of
# processor time per scan.
#   prefix_processes [text]   "<pid> <command line>" of each process of the prefix $WINEPREFIX (its
#                             environment names it) whose command line holds the text, in any case
prefix_processes() {
  local text=${1:-} proc cmd entry IFS=' '
  local -a args environment
  text=${text,,}
  for proc in /proc/[0-9]*; do
    { mapfile -d '' -t args < "$proc/cmdline"; } 2>/dev/null || continue
    cmd="${args[*]}"
    [[ ${cmd,,} == *"$text"* ]] || continue
    { mapfile -d '' -t environment < "$proc/environ"; } 2>/dev/null || continue
    for entry in "${environment[@]}"; do
      if [ "$entry" = "WINEPREFIX=$WINEPREFIX" ]; then
        echo "${proc#/proc/} $cmd"
        break
      fi
    done
  done
  return 0
}
