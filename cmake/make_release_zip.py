"""Zips a staged release folder so that the archive depends only on the files' names
and contents: entries sorted, one time stamp, fixed attributes, no extra fields.

    make_release_zip.py STAGE_DIR ZIP EPOCH_SECONDS
"""
import os
import sys
import time
import zipfile


def main(stage, target, epoch):
    # Zip entries hold a local date and time of two-second resolution from 1980 on.
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    names = []
    for folder, _, files in os.walk(stage):
        for name in files:
            names.append(os.path.relpath(os.path.join(folder, name), stage).replace(os.sep, "/"))
    with zipfile.ZipFile(target, "w") as archive:
        for name in sorted(names):
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.create_system = 0  # MS-DOS: no Unix owner or mode in the archive
            entry.external_attr = 0
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(stage, name), "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)


if __name__ == "__main__":
    main(*sys.argv[1:4])
