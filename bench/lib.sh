# Helpers of the benchmarks that run the program against a stand-in service on loopback
# (sourced).

# service_login PROGRAM PORT CA KEY: with its application folder in $APPDATA, the program holds
# an access-key credential KEY for the service on 127.0.0.1:PORT, whose CA file is CA, and
# checks for no update. Variables that would name another credential or service are unset.
service_login() {
  export SSL_CERT_FILE=$3
  unset SKHD_ACCESS_KEY SKHD_ADDRESS SKHD_PORT
  "$1" credential import-access-key -n bench -k "$4" -a 127.0.0.1 -o "$2" >/dev/null
  "$1" config set check_update_mode off >/dev/null 2>&1
}

# peak_mb COMMAND: the largest peak RSS of three runs of COMMAND (split at blanks), in MB; the
# command may fail.
peak_mb() {
  local peak=0 kb
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    kb=$(/usr/bin/time -v $1 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p') || true
    ((kb > peak)) && peak=$kb
  done
  printf '%.1f\n' "$(echo "$peak/1024" | bc -l)"
}
