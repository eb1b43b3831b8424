"""Makes the Windows Installer package of a staged release folder: every file of the
folder installed per machine under %ProgramFiles%\\Quorvel, laid out as in the
folder, and that folder on the system PATH.

    make_release_msi.py STAGE_DIR MSI VERSION EPOCH_SECONDS WIXL MSIBUILD WORK_DIR

The same folder, version and epoch give the same bytes. wixl stamps a package with
the time of the build and a random package code, and puts each file's modification
time into the cabinet: the files are stamped with the epoch before wixl reads them,
and the summary is rewritten afterwards with the epoch and a package code taken
from the package's own contents.
"""
import hashlib
import os
import re
import subprocess
import sys
import uuid
from xml.sax.saxutils import quoteattr

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# The upgrade code is the product's identity across versions: every Quorvel package
# carries it, which is how a newer one finds and removes an older one. Never change it.
UPGRADE_CODE = "7E0C2A54-3B9D-4F61-A8C2-5D14E9B37F06"
# Product and component codes are derived from it, so that a version always gets the
# same product code and a file the same component code.
NAMESPACE = uuid.UUID(UPGRADE_CODE)
EXE = "quorvel.exe"
DOWNGRADE_MESSAGE = ("Quorvel - E' gia' installata una versione piu' recente di Quorvel; "
                     "per installare questa, disinstallare prima quella.")
PLACEHOLDER_CODE = "{00000000-0000-0000-0000-000000000000}"
FILETIME_EPOCH = 11644473600  # seconds from 1 January 1601, where FILETIME starts, to 1970


def guid(name):
    return "{%s}" % str(uuid.uuid5(NAMESPACE, name)).upper()


def identifier(prefix, relative):
    # Table keys allow letters, digits, '_' and '.'; the path keeps them readable.
    return prefix + re.sub(r"[^A-Za-z0-9_.]", "_", relative)


def staged_files(stage):
    names = []
    for folder, _, files in os.walk(stage):
        for name in files:
            names.append(os.path.relpath(os.path.join(folder, name), stage).replace(os.sep, "/"))
    return sorted(names)


def directory_xml(tree, path, indent):
    lines = []
    for name in sorted(tree["dirs"]):
        child = path + "/" + name if path else name
        lines.append('%s<Directory Id=%s Name=%s>' % (indent, quoteattr(identifier("d_", child)), quoteattr(name)))
        lines.extend(directory_xml(tree["dirs"][name], child, indent + "  "))
        lines.append("%s</Directory>" % indent)
    for relative in tree["files"]:
        lines.append('%s<Component Id=%s Guid=%s Win64="yes">' % (
            indent, quoteattr(identifier("c_", relative)), quoteattr(guid("component " + relative))))
        lines.append('%s  <File Id=%s Name=%s Source=%s KeyPath="yes"/>' % (
            indent, quoteattr(identifier("f_", relative)), quoteattr(relative.rsplit("/", 1)[-1]),
            quoteattr(relative)))
        lines.append("%s</Component>" % indent)
    return lines


def wxs(names, version):
    tree = {"dirs": {}, "files": []}
    for relative in names:
        node = tree
        for part in relative.split("/")[:-1]:
            node = node["dirs"].setdefault(part, {"dirs": {}, "files": []})
        node["files"].append(relative)
    components = "\n".join('      <ComponentRef Id=%s/>' % quoteattr(identifier("c_", n)) for n in names)
    return """<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{product}" Name="Quorvel" Language="1033" Version="{version}" Manufacturer="Quorvel"
           UpgradeCode="{{{upgrade}}}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Quorvel {version}" Comments="Quorvel {version} (x64)"/>
    <MajorUpgrade DowngradeErrorMessage={downgrade}/>
    <Media Id="1" Cabinet="quorvel.cab" EmbedCab="yes"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Quorvel">
{directories}
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Quorvel" Level="1">
{components}
    </Feature>
  </Product>
</Wix>
""".format(product=guid("product " + version), version=version, upgrade=UPGRADE_CODE,
           downgrade=quoteattr(DOWNGRADE_MESSAGE), directories="\n".join(directory_xml(tree, "", "          ")),
           components=components)


def idt(path, header, rows):
    # An .idt is the table's column names, their types, the table name and its
    # key, then one row a line, all separated by tabs.
    with open(path, "w", newline="\r\n") as out:
        for line in header + rows:
            out.write("\t".join(line) + "\n")


def set_summary(msi, package_code, epoch):
    database = Libmsi.Database.new(msi, Libmsi.DbFlags.TRANSACT, None)
    summary = Libmsi.SummaryInfo.new(database, 3)
    stamp = (epoch + FILETIME_EPOCH) * 10000000
    summary.set_string(Libmsi.Property.UUID, package_code)
    summary.set_filetime(Libmsi.Property.CREATED_TM, stamp)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, stamp)
    summary.persist()
    database.commit()


def main(stage, msi, version, epoch, wixl, msibuild, work):
    epoch = int(epoch)
    names = staged_files(stage)
    if EXE not in names:
        sys.exit("make_release_msi.py: %s is not in %s" % (EXE, stage))
    for relative in names:
        os.utime(os.path.join(stage, relative), (epoch, epoch))
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, "quorvel.wxs")
    with open(source, "w", encoding="utf-8") as out:
        out.write(wxs(names, version))
    if os.path.exists(msi):
        os.remove(msi)
    # wixl resolves the files' Source against the current folder.
    subprocess.run([wixl, "-a", "x64", "-o", os.path.abspath(msi), os.path.abspath(source)], cwd=stage, check=True)

    # wixl has no Environment table: the PATH entry is added as a table of its own.
    # "=-*PATH" sets the system (*) variable at install and takes the value out again
    # at removal (-); ";[~]" puts the folder before what PATH already holds. Put after
    # it, the entry is the last one, and wine's installer takes out the entry but not
    # the ';' before it: after an upgrade PATH holds ";;", where wine's cmd stops
    # looking. First, it goes with its own ';'. The folder only admins can write to
    # holds nothing but quorvel.exe that a search could find.
    environment = os.path.join(work, "Environment.idt")
    idt(environment,
        [["Environment", "Name", "Value", "Component_"], ["s72", "l255", "L255", "s72"],
         ["Environment", "Environment"]],
        [["QuorvelPath", "=-*PATH", "[INSTALLDIR];[~]", identifier("c_", EXE)]])
    subprocess.run([msibuild, msi, "-i", environment], check=True)
    # The actions that write and remove it, at the places the standard sequence has them.
    subprocess.run([msibuild, msi, "-q",
                    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)",
                    "-q",
                    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)"],
                   check=True)

    # The package code names these exact contents: the file with a fixed code in
    # its place is hashed, and the code is made from the hash.
    set_summary(msi, PLACEHOLDER_CODE, epoch)
    with open(msi, "rb") as package:
        digest = hashlib.sha256(package.read()).hexdigest()
    set_summary(msi, guid("package " + digest), epoch)


if __name__ == "__main__":
    main(*sys.argv[1:8])
