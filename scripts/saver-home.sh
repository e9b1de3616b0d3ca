# Sourced by the scripts that run the real saver for a person or a measurement: a private
# home (user folders, data root, application folder) in a given folder, holding the data the
# build made and a preferences file, so that the user's own are never read or written.
# saver_home DIR DATA [PREFERENCE LINES...]
#   DIR   an empty folder to hold the home; DATA the build's data (app/, dat/, mid/)
#   the lines ("Key=Value") go into section General after HomePath
saver_home() {
  local dir=$1 data=$2 line
  shift 2
  export HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
  export XDG_RUNTIME_DIR=$dir/run VLSCRSAV_SYSTEM_DIR=$dir/system
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$VLSCRSAV_SYSTEM_DIR" "$dir/app" || return 1
  chmod 700 "$XDG_RUNTIME_DIR"
  local root="$XDG_DATA_HOME/Hearthplay/Vellicort Screen Saver"
  mkdir -p "$root/dat" "$root/mid" || return 1
  cp "$data/app/"* "$dir/app/" || return 1
  cp "$data/dat/quizinfo.dat" "$root/dat/" || return 1
  cp "$data/mid/"*.mid "$root/mid/" 2>/dev/null
  {
    printf '[General]\r\nHomePath=%s/app\r\n' "$dir"
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$root/Vellicort Screen Saver.ini"
}
