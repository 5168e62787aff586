# shellcheck shell=sh
# Sourced by the zips' checks: a release zip unpacks as users expect, into the one folder
# named as the zip is, with the licences laid out as in the other zip.
#   zip_layout CHECK ZIP DEST     unzips ZIP into DEST; the folder is then DEST/NAME

zip_layout() {
  zip_name=$(basename "$2" .zip)
  zip_top=$(unzip -Z1 "$2" | sed 's|/.*||' | LC_ALL=C sort -u | tr '\n' ' ')
  if [ "$zip_top" != "$zip_name " ]; then
    echo "$1: ${2##*/} holds $zip_top at its top, not the one folder $zip_name" >&2
    return 1
  fi
  unzip -q "$2" -d "$3"
  for licence in LICENSE.txt licenses/DejaVu.txt licenses/allegro/LICENSE.txt \
    licenses/freetype/FTL.TXT; do
    if [ ! -f "$3/$zip_name/$licence" ]; then
      echo "$1: ${2##*/} has no $zip_name/$licence" >&2
      return 1
    fi
  done
  echo "$1: ${2##*/} unpacks into the one folder $zip_name, licences in their places"
}
