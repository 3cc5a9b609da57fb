"""What the built packstub.exe carries, read from the file itself: the application manifest of
both builds, and the size of the 32-bit one that every shipped setup begins with."""
import struct
import xml.etree.ElementTree as ET

import pytest

from conftest import ROOT

BUILDS = {bits: ROOT / "build" / tree / "stub" / "packstub.exe" for bits, tree in ((32, "win32"), (64, "win64"))}
RT_MANIFEST = 24
# Every shipped setup begins with the 32-bit stub, which must stay within 320 KiB. Built without
# exceptions it is about 280 KB; a return of the exception tables and run time (about 140 KB), of
# the library's second string implementation or its error types (about 100 KB), or of the C
# library's formatter (28 KB) fails this at once.
MAX_STUB_BYTES = 320 * 1024

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
# Every element the manifest may hold: anything else (DPI awareness, a common-controls dependency,
# another execution level) changes how the system runs or draws the program.
ELEMENTS = {
    ASM_V1 + "assembly", ASM_V3 + "trustInfo", ASM_V3 + "security", ASM_V3 + "requestedPrivileges",
    ASM_V3 + "requestedExecutionLevel", COMPAT + "compatibility", COMPAT + "application", COMPAT + "supportedOS",
}


def image(bits):
    path = BUILDS[bits]
    if not path.exists():
        pytest.skip(f"{path} is not built")
    return path.read_bytes()


def resources(data):
    """{(type, name): bytes} of the resource section, ids only, the first language of each."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        virtual_size, virtual_address, _, raw_pointer = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        if virtual_address <= rsrc_rva < virtual_address + virtual_size:
            base, delta = raw_pointer + rsrc_rva - virtual_address, virtual_address - raw_pointer
            break
    else:
        return {}

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, base + offset + 12)
        for k in range(named + ids):
            ident, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * k)
            yield ident, target

    found = {}
    for rtype, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            _, leaf = next(entries(languages & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            found[(rtype, name)] = data[rva - delta:rva - delta + size]
    return found


@pytest.mark.parametrize("bits", [32, 64])
def test_the_manifest_asks_for_no_rights_and_names_the_systems_from_vista_on(bits):
    found = resources(image(bits))
    manifests = [key for key in found if key[0] == RT_MANIFEST]
    assert manifests == [(RT_MANIFEST, 1)], "one manifest, the one the loader reads at start"
    root = ET.fromstring(found[(RT_MANIFEST, 1)])
    assert root.tag == ASM_V1 + "assembly" and root.get("manifestVersion") == "1.0"
    assert {element.tag for element in root.iter()} == ELEMENTS
    levels = [element.attrib for element in root.iter(ASM_V3 + "requestedExecutionLevel")]
    assert levels == [{"level": "asInvoker", "uiAccess": "false"}]
    systems = [element.get("Id") for element in root.iter(COMPAT + "supportedOS")]
    assert sorted(systems) == sorted(SUPPORTED_OS)


def test_the_32_bit_stub_stays_within_its_size_budget():
    assert len(image(32)) <= MAX_STUB_BYTES
