#!/usr/bin/env python3
"""Puts the pictures of the user manual into the manual itself, so that it opens in any browser
with nothing beside it: every <img data-picture="NAME" src="..."> gets NAME from the picture
folder as a data URI in its src. Usage: embed-pictures.py MANUAL.html PICTURE_DIR"""
import base64
import re
import sys
from pathlib import Path

IMAGE = re.compile(r'(<img data-picture="([^"]+)" src=")[^"]*(")')


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.splitlines()[-1].strip(), file=sys.stderr)
        return 2
    manual = Path(sys.argv[1])
    pictures = Path(sys.argv[2])
    text = manual.read_text(encoding="utf-8")
    missing = []

    def embed(match: re.Match) -> str:
        picture = pictures / match.group(2)
        if not picture.is_file():
            missing.append(match.group(2))
            return match.group(0)
        data = base64.b64encode(picture.read_bytes()).decode("ascii")
        return f"{match.group(1)}data:image/png;base64,{data}{match.group(3)}"

    text = IMAGE.sub(embed, text)
    if missing:
        print(f"embed-pictures: {pictures}: missing {', '.join(missing)}", file=sys.stderr)
        return 1
    manual.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
