#!/usr/bin/env bash
# Installs whatever the build and the tests need and is missing; quick when all is there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"

# The machine image may bring Node.js with its own npm; Debian's npm only when none is there.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Titillium Web and Oxanium come from npm; they are fetched here, never committed.
fonts="$root/.deps/fonts"
fetch_npm_font() {
  local package="$1" file="$2" target="$3"
  [[ -f "$fonts/$target" ]] && return
  mkdir -p "$root/.deps/npm" "$fonts"
  (cd "$root/.deps/npm" && npm install --silent --no-audit --no-fund --prefix . "$package" >/dev/null)
  local ttf
  ttf="$(find "$root/.deps/npm/node_modules/$package" -name "$file" | head -n 1)"
  cp "$ttf" "$fonts/$target"
}
fetch_npm_font @expo-google-fonts/titillium-web TitilliumWeb_400Regular.ttf TitilliumWeb-Regular.ttf
fetch_npm_font @expo-google-fonts/oxanium Oxanium_500Medium.ttf Oxanium-Medium.ttf
roboto="$(find /usr/share/fonts -name 'Roboto-Regular.ttf' | head -n 1)"
[[ -n "$roboto" ]] && cp -u "$roboto" "$fonts/Roboto-Regular.ttf"
echo "setup: ready"
