#!/usr/bin/env bash
# Regenerates data/storms, the storm files shipped with KIRVO, from NOAA's Atlantic best-track
# history: every named storm of 1950 to 1999 (KIRVO reads two-digit years as 19yy) and the
# Galveston hurricane of 1900 (AL011900, unnamed in the history) as GALV1900.'00.
#   tools/make-sample-storms.sh [BEST-TRACK FILE [DIR]]
# The importer is build/kirvo-import unless KIRVO_IMPORT names another.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
input=${1:-$top/data/hurdat2-atlantic-1851-2015.txt.gz}
dir=${2:-$top/data/storms}
import=${KIRVO_IMPORT:-$top/build/kirvo-import}

if [ ! -f "$input" ]; then
  echo "make-sample-storms: no best-track file $input" >&2
  exit 2
fi
if [ ! -x "$import" ]; then
  echo "make-sample-storms: no importer $import (build first: scripts/build.sh build Release)" >&2
  exit 2
fi
mkdir -p "$dir"
# Start afresh, so storms left out of a newer selection do not linger.
find "$dir" -maxdepth 1 -type f -name "*.'*" -delete
"$import" --basin AL --from 1950 --to 1999 --named "$input" "$dir"
"$import" --storm AL011900 --name AL011900=GALV1900 "$input" "$dir"
echo "make-sample-storms: $(find "$dir" -maxdepth 1 -type f -name "*.'*" | wc -l) storm files in $dir"
