#!/usr/bin/python3
"""Lyrics tags read and written by mutagen, a reader that is not TagLib, for the tests.

tagtool.py read FILE         prints the file's lyrics tags (and its artist) as one JSON object
tagtool.py write FILE JSON   writes tags: {"xiph": {KEY: TEXT}, "uslt": TEXT,
                             "sylt": [[MS, TEXT], ...], "ape": {KEY: TEXT}, "mp4": TEXT}
"""
import json
import sys

import mutagen
from mutagen.apev2 import APEv2, APENoHeaderError
from mutagen.id3 import ID3, SYLT, USLT, Encoding
from mutagen.mp4 import MP4

LYR = "\xa9lyr"


def read(path):
    audio = mutagen.File(path)
    found = {"kind": type(audio).__name__}
    tags = audio.tags
    if isinstance(audio, MP4):
        found["lyr"] = list(tags.get(LYR, [])) if tags else []
        found["artist"] = list(tags.get("\xa9ART", [])) if tags else []
    elif isinstance(tags, ID3):
        found["version"] = list(tags.version)
        found["uslt"] = [{"lang": frame.lang, "desc": frame.desc, "text": frame.text}
                         for frame in tags.getall("USLT")]
        found["sylt"] = [{"lang": frame.lang, "format": frame.format, "type": frame.type,
                          "lines": [[time, text] for text, time in frame.text]}
                         for frame in tags.getall("SYLT")]
        found["artist"] = list(tags["TPE1"].text) if "TPE1" in tags else []
    elif tags is not None:
        for key in ("LYRICS", "UNSYNCEDLYRICS", "ARTIST", "TITLE"):
            found[key] = list(tags.get(key, []))
    try:
        ape = APEv2(path)
        found["ape"] = {key: str(value) for key, value in ape.items()}
    except APENoHeaderError:
        pass
    return found


def write(path, wanted):
    audio = mutagen.File(path)
    if audio.tags is None and ("xiph" in wanted or "mp4" in wanted):
        audio.add_tags()
    if "xiph" in wanted:
        for key, text in wanted["xiph"].items():
            audio.tags[key] = [text]
    if "mp4" in wanted:
        audio.tags[LYR] = [wanted["mp4"]]
    if "uslt" in wanted or "sylt" in wanted:
        if audio.tags is None:
            audio.add_tags()
        if "uslt" in wanted:
            audio.tags.add(USLT(encoding=Encoding.UTF8, lang="eng", desc="",
                                text=wanted["uslt"]))
        if "sylt" in wanted:
            audio.tags.add(SYLT(encoding=Encoding.UTF8, lang="eng", format=2, type=1, desc="",
                                text=[(text, ms) for ms, text in wanted["sylt"]]))
    audio.save()
    if "ape" in wanted:
        try:
            ape = APEv2(path)
        except APENoHeaderError:
            ape = APEv2()
        for key, text in wanted["ape"].items():
            ape[key] = text
        ape.save(path)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        print(json.dumps(read(sys.argv[2])))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "write":
        write(sys.argv[2], json.loads(sys.argv[3]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
