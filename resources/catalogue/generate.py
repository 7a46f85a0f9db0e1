#!/usr/bin/env python3
"""Writes the source of the shipped patch catalogue: Desktops/<entry>.plist and
Laptops/<entry>.plist, one XML property list per entry, named after the codec the entry is for.

Each entry holds the resources a patch run writes into the driver, shaped like the driver's
own: layouts (LayoutID, PathMapRef), path maps (PathMapID, PathMap with input and output node
chains) and hardware configurations (HDAConfigDefault with pin configuration verbs).
Desktop entries carry layouts 5 (stereo out, front headphone, two microphones, line in),
7 (as 5 with the surround outputs) and 9 (as 5 with the digital connections); laptop entries
carry layout 3 (speaker, headphone, internal and external microphone).

Run it from anywhere; it rewrites every entry file (python3 generate.py)."""

import pathlib
import plistlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

# ---- pin configuration defaults --------------------------------------------------------------

CONNECTIVITY = {"jack": 0x0, "none": 0x1, "fixed": 0x2}
LOCATION = {"rear": 0x01, "front": 0x02, "internal": 0x10, "n/a": 0x00}
DEVICE = {"LineOut": 0x0, "Speaker": 0x1, "Headphone": 0x2, "SPDIFOut": 0x4,
          "LineIn": 0x8, "Mic": 0xA, "SPDIFIn": 0xC}
CONNECTION = {"unknown": 0x0, "jack": 0x1, "optical": 0x5, "analog": 0x7, "digital": 0x6}
COLOUR = {"unknown": 0x0, "black": 0x1, "grey": 0x2, "blue": 0x3, "green": 0x4,
          "orange": 0x6, "pink": 0x9}
UNUSED_PIN = 0x411111F0


def config_default(connectivity, location, device, connection, colour, association, sequence,
                   no_presence_detect=False):
    """The 32-bit configuration default of a pin complex, field by field as the codec holds it."""
    return (CONNECTIVITY[connectivity] << 30 | LOCATION[location] << 24 | DEVICE[device] << 20
            | CONNECTION[connection] << 16 | COLOUR[colour] << 12
            | (1 if no_presence_detect else 0) << 8 | association << 4 | sequence)


def config_verbs(pins, codec_address=0):
    """Four 'set configuration default' verbs per pin (bytes 0 to 3), big-endian."""
    out = bytearray()
    for nid, default in pins:
        for i, verb in enumerate((0x71C, 0x71D, 0x71E, 0x71F)):
            out += struct.pack(">I", codec_address << 28 | nid << 20 | verb << 8
                               | (default >> (8 * i)) & 0xFF)
    return bytes(out)


# ---- codec families ----------------------------------------------------------------------------
# A role is (pin, mixer or None, converter). Outputs run pin -> mixer -> converter, inputs
# converter -> mixer -> pin. `pins` lists every pin complex, so unused ones are disabled.

class Family:
    def __init__(self, pins, **roles):
        self.pins = pins
        self.roles = roles


REALTEK_DESKTOP = Family(
    pins=[0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F],
    front=(0x14, 0x0C, 0x02), surround=[(0x16, 0x0E, 0x04), (0x15, 0x0D, 0x03),
                                        (0x17, 0x0F, 0x05)],
    headphone=(0x1B, 0x26, 0x25), rear_mic=(0x18, 0x23, 0x08), front_mic=(0x19, 0x22, 0x09),
    line_in=(0x1A, 0x24, 0x07), spdif_out=(0x1E, None, 0x06), spdif_in=(0x1F, None, 0x0A))

REALTEK_ALC861 = Family(
    pins=[0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x1F, 0x20],
    front=(0x0E, 0x14, 0x03), surround=[(0x0B, 0x17, 0x05), (0x0D, 0x16, 0x04)],
    headphone=(0x0F, 0x18, 0x06), rear_mic=(0x10, 0x15, 0x08), front_mic=(0x1F, 0x15, 0x08),
    line_in=(0x0C, 0x15, 0x08), spdif_out=(0x20, None, 0x07), spdif_in=None)

CREATIVE = Family(
    pins=[0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x18],
    front=(0x0B, None, 0x02), surround=[(0x0F, None, 0x04), (0x10, None, 0x03),
                                        (0x11, None, 0x05)],
    headphone=(0x0C, None, 0x02), rear_mic=(0x12, None, 0x07), front_mic=(0x13, None, 0x08),
    line_in=(0x18, None, 0x0A), spdif_out=(0x0D, None, 0x06), spdif_in=(0x0E, None, 0x09))

VIA = Family(
    pins=[0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27],
    front=(0x1C, 0x34, 0x08), surround=[(0x1E, 0x36, 0x0A), (0x1D, 0x35, 0x09),
                                        (0x27, 0x37, 0x0B)],
    headphone=(0x20, 0x38, 0x0C), rear_mic=(0x1F, 0x1E, 0x10), front_mic=(0x21, 0x1E, 0x11),
    line_in=(0x23, 0x1E, 0x12), spdif_out=(0x22, None, 0x0F), spdif_in=(0x26, None, 0x13))

ADI = Family(
    pins=[0x11, 0x12, 0x14, 0x15, 0x16, 0x17, 0x24, 0x1B, 0x1C],
    front=(0x12, 0x29, 0x04), surround=[(0x16, 0x2A, 0x05), (0x24, 0x2B, 0x0A),
                                        (0x17, 0x2C, 0x06)],
    headphone=(0x11, 0x22, 0x03), rear_mic=(0x14, 0x0C, 0x08), front_mic=(0x15, 0x0D, 0x09),
    line_in=(0x17, 0x0E, 0x0F), spdif_out=(0x1B, None, 0x02), spdif_in=(0x1C, None, 0x07))

REALTEK_LAPTOP_2XX = Family(
    pins=[0x12, 0x14, 0x15, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1D, 0x1E],
    speaker=(0x14, 0x0C, 0x02), headphone=(0x15, 0x0D, 0x03),
    internal_mic=(0x12, 0x23, 0x09), external_mic=(0x18, 0x22, 0x08))

REALTEK_LAPTOP_6XX = Family(
    pins=[0x14, 0x15, 0x16, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E],
    speaker=(0x14, 0x0C, 0x02), headphone=(0x1B, 0x0D, 0x03),
    internal_mic=(0x19, 0x22, 0x09), external_mic=(0x18, 0x23, 0x08))

CONEXANT = Family(
    pins=[0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x23],
    speaker=(0x1F, None, 0x10), headphone=(0x19, None, 0x11),
    internal_mic=(0x23, None, 0x14), external_mic=(0x1A, None, 0x15))

IDT = Family(
    pins=[0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x1F, 0x20],
    speaker=(0x0D, None, 0x13), headphone=(0x0A, None, 0x14),
    internal_mic=(0x11, 0x1A, 0x15), external_mic=(0x0B, 0x1B, 0x16))

CIRRUS = Family(
    pins=[0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B],
    speaker=(0x06, None, 0x03), headphone=(0x05, None, 0x02),
    internal_mic=(0x0A, None, 0x04), external_mic=(0x08, None, 0x04))

# Every row of the supported codec table but the three patch codecs, by section and family.
DESKTOPS = {
    "Realtek ALC861": ("10ec0861", REALTEK_ALC861),
    "Realtek ALC882": ("10ec0882", REALTEK_DESKTOP),
    "Realtek ALC883": ("10ec0883", REALTEK_DESKTOP),
    "Realtek ALC887": ("10ec0887", REALTEK_DESKTOP),
    "Realtek ALC888": ("10ec0888", REALTEK_DESKTOP),
    "Realtek ALC889": ("10ec0889", REALTEK_DESKTOP),
    "Realtek ALC892": ("10ec0892", REALTEK_DESKTOP),
    "Realtek ALC898": ("10ec0899", REALTEK_DESKTOP),
    "Realtek ALC1150": ("10ec0900", REALTEK_DESKTOP),
    "Creative CA0132": ("11020011", CREATIVE),
    "VIA VT2021": ("11060441", VIA),
    "VIA VT1802": ("11068446", VIA),
    "ADI AD2000B": ("11d4989b", ADI),
}

LAPTOPS = {name: (codec_id, REALTEK_LAPTOP_2XX) for name, codec_id in [
    ("Realtek ALC233", "10ec0233"), ("Realtek ALC235", "10ec0235"),
    ("Realtek ALC255", "10ec0255"), ("Realtek ALC268", "10ec0268"),
    ("Realtek ALC269", "10ec0269"), ("Realtek ALC270", "10ec0270"),
    ("Realtek ALC272", "10ec0272"), ("Realtek ALC275", "10ec0275"),
    ("Realtek ALC280", "10ec0280"), ("Realtek ALC282", "10ec0282"),
    ("Realtek ALC283", "10ec0283"), ("Realtek ALC284", "10ec0284"),
    ("Realtek ALC288", "10ec0288"), ("Realtek ALC290", "10ec0290")]}
LAPTOPS.update({name: (codec_id, REALTEK_LAPTOP_6XX) for name, codec_id in [
    ("Realtek ALC662", "10ec0662"), ("Realtek ALC663", "10ec0663"),
    ("Realtek ALC665", "10ec0665"), ("Realtek ALC668", "10ec0668"),
    ("Realtek ALC670", "10ec0670")]})
LAPTOPS.update({name: (codec_id, CONEXANT) for name, codec_id in [
    ("Conexant CX20583", "14f15067"), ("Conexant CX20585", "14f15069"),
    ("Conexant CX20588", "14F1506C"), ("Conexant CX20590", "14F1506E"),
    ("Conexant CX20672", "14f1506e"), ("Conexant CX20752", "14f1510F"),
    ("Conexant CX20756", "14f15114"), ("Conexant CX20757", "14f15115")]})
LAPTOPS.update({name: (codec_id, IDT) for name, codec_id in [
    ("IDT 7603", "111d7603"), ("IDT 7604", "111d7604"), ("IDT 7605", "111d7605"),
    ("IDT 7608", "111d7608"), ("IDT 7675", "111d7675"), ("IDT 7676", "111d7676"),
    ("IDT 76b2", "111d76b2"), ("IDT 76d1", "111d76d1"), ("IDT 76d9", "111d76d9"),
    ("IDT 76df", "111d76df"), ("IDT 76e0", "111d76e0"), ("IDT 76e5", "111d76e5"),
    ("IDT 76e7", "111d76e7"), ("IDT 76f3", "111d76f3")]})
LAPTOPS.update({name: (codec_id, CIRRUS) for name, codec_id in [
    ("CirrusLogic CS4210", "10134210"), ("CirrusLogic CS4213", "10134213")]})

# ---- devices of a layout -----------------------------------------------------------------------
# (role, layout kind, configuration default)

STEREO_DESKTOP = [
    ("front", "LineOut", config_default("jack", "rear", "LineOut", "jack", "green", 1, 0)),
    ("headphone", "Headphone", config_default("jack", "front", "Headphone", "jack", "green", 2, 0)),
    ("rear_mic", "Mic", config_default("jack", "rear", "Mic", "jack", "pink", 3, 0)),
    ("front_mic", "Mic", config_default("jack", "front", "Mic", "jack", "pink", 4, 0)),
    ("line_in", "LineIn", config_default("jack", "rear", "LineIn", "jack", "blue", 5, 0)),
]
# Centre/LFE, rear surround and side, by colour and sequence in the front outputs' association.
SURROUND = [("orange", 1), ("black", 2), ("grey", 4)]
DIGITAL = [
    ("spdif_out", "SPDIFOut",
     config_default("jack", "rear", "SPDIFOut", "optical", "black", 6, 0, True)),
    ("spdif_in", "SPDIFIn",
     config_default("jack", "rear", "SPDIFIn", "optical", "black", 7, 0, True)),
]
LAPTOP = [
    ("speaker", "Speaker", config_default("fixed", "internal", "Speaker", "analog", "unknown",
                                          1, 0, True)),
    ("headphone", "Headphone", config_default("jack", "rear", "Headphone", "jack", "black", 2, 0)),
    ("internal_mic", "Mic", config_default("fixed", "internal", "Mic", "digital", "unknown",
                                           3, 0, True)),
    ("external_mic", "Mic", config_default("jack", "rear", "Mic", "jack", "black", 4, 0)),
]
INPUT_KINDS = {"Mic", "LineIn", "SPDIFIn"}


def desktop_devices(family, layout_id):
    devices = [(family.roles[role], kind, config) for role, kind, config in STEREO_DESKTOP]
    if layout_id == 7:
        for position, (role, (colour, sequence)) in enumerate(
                zip(family.roles["surround"], SURROUND), start=1):
            devices.insert(position, (role, "LineOut", config_default(
                "jack", "rear", "LineOut", "jack", colour, 1, sequence)))
    if layout_id == 9:
        devices += [(family.roles[role], kind, config) for role, kind, config in DIGITAL
                    if family.roles.get(role)]
    return devices


def laptop_devices(family):
    return [(family.roles[role], kind, config) for role, kind, config in LAPTOP]


# ---- resources ---------------------------------------------------------------------------------

def amp(input_side):
    return {"Channels": [{"Bind": 1, "Channel": 1}, {"Bind": 2, "Channel": 2}],
            "MuteInputAmp": input_side, "PublishMute": True, "PublishVolume": True,
            "VolumeInputAmp": input_side}


def node_chain(role, kind):
    pin, mixer, converter = role
    converter_node = {"NodeID": converter}
    if not kind.startswith("SPDIF"):
        converter_node["Amp"] = amp(kind in INPUT_KINDS)
    mixer_nodes = [{"NodeID": mixer}] if mixer is not None else []
    pin_node = {"NodeID": pin}
    if kind == "Mic":
        pin_node["Boost"] = 1
    if kind in INPUT_KINDS:
        return [converter_node] + mixer_nodes + [pin_node]
    return [pin_node] + mixer_nodes + [converter_node]


def layout(codec_id, layout_id, devices):
    return {
        "LayoutID": layout_id,
        "PathMapRef": [{
            "CodecID": [int(codec_id, 16)],
            "Inputs": [kind for _, kind, _ in devices if kind in INPUT_KINDS],
            "Outputs": [kind for _, kind, _ in devices if kind not in INPUT_KINDS],
            "PathMapID": layout_id,
        }],
    }


def path_map(layout_id, devices):
    inputs = [node_chain(role, kind) for role, kind, _ in devices if kind in INPUT_KINDS]
    outputs = [node_chain(role, kind) for role, kind, _ in devices if kind not in INPUT_KINDS]
    return {"PathMap": [inputs, outputs], "PathMapID": layout_id}


def hda_config(name, codec_id, layout_id, family, devices):
    used = {role[0]: config for role, _, config in devices}
    pins = [(pin, used.get(pin, UNUSED_PIN)) for pin in family.pins]
    return {
        "AFGLowPowerState": bytes([3, 0, 0, 0]),
        "Codec": f"{name}, layout {layout_id}",
        "CodecID": int(codec_id, 16),
        "ConfigData": config_verbs(pins),
        "FuncGroup": 1,
        "LayoutID": layout_id,
    }


def entry(name, codec_id, family, layouts):
    result = {"codecs_map": name, "PathMaps": [], "HDAConfigDefault": []}
    for layout_id, devices in layouts:
        result[f"Layout{layout_id}"] = layout(codec_id, layout_id, devices)
        result["PathMaps"].append(path_map(layout_id, devices))
        result["HDAConfigDefault"].append(hda_config(name, codec_id, layout_id, family, devices))
    return result


def write_section(folder, entries):
    folder.mkdir(exist_ok=True)
    for stale in folder.glob("*.plist"):
        stale.unlink()
    for name, value in entries.items():
        with open(folder / f"{name}.plist", "wb") as out:
            plistlib.dump(value, out, fmt=plistlib.FMT_XML)


def main():
    write_section(HERE / "Desktops", {
        name: entry(name, codec_id, family,
                    [(n, desktop_devices(family, n)) for n in (5, 7, 9)])
        for name, (codec_id, family) in DESKTOPS.items()})
    write_section(HERE / "Laptops", {
        name: entry(name, codec_id, family, [(3, laptop_devices(family))])
        for name, (codec_id, family) in LAPTOPS.items()})


if __name__ == "__main__":
    main()
