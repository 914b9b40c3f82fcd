/*
 * Builds test archives by handing a JSON description to a Python script, which writes a valid ZIP
 * and then overwrites chosen header fields.
 */
#include "zip_fixture.h"

#include <stdexcept>

#include "application_bundles.h"
#include "bridge_runner.h"

namespace app_updates_test {
namespace {

// Patches touch only the central directory, found through the end record; local headers keep the
// true values. Each record is 46 bytes plus its name, extra field and comment, so "Foo.app/big"
// with neither of the last two puts the next one 57 bytes on. Fillers are written last, so the
// patch loop stops before them. A size that does not fit 32 bits makes the script fail.
constexpr const char* kZipWriter = R"(
import json, struct, sys, zipfile
path, spec = sys.argv[1], json.load(open(sys.argv[2]))
with zipfile.ZipFile(path, "w") as archive:
    for entry in spec["entries"]:
        info = zipfile.ZipInfo(entry["name"])
        info.create_system = 3
        info.external_attr = entry.get("mode", 0o100644) << 16
        archive.writestr(info, entry.get("data", ""))
    for index in range(spec.get("filler", 0)):
        archive.writestr(f"Foo.app/Contents/f{index}", "")
data = bytearray(open(path, "rb").read())
end = data.rfind(b"PK\x05\x06")
offset = struct.unpack_from("<I", data, end + 16)[0]
for index in range(len(spec["entries"])):
    patch = spec["entries"][index].get("patch", {})
    if "size" in patch: struct.pack_into("<I", data, offset + 24, patch["size"])
    if "crc" in patch: struct.pack_into("<I", data, offset + 16, patch["crc"])
    name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, offset + 28)
    offset += 46 + name_length + extra_length + comment_length
open(path, "wb").write(bytes(data))
)";

}  // namespace

void write_zip(const std::filesystem::path& archive, const nlohmann::json& entries, int filler) {
    // The entries go through a file: an argument list has a size limit.
    const auto spec = archive.string() + ".json";
    bridge_test::write_bytes(spec, nlohmann::json{{"entries", entries}, {"filler", filler}}.dump());
    const auto run =
        bridge_test::run_program("/usr/bin/python3", {"-c", kZipWriter, archive.string(), spec}, {});
    // Removed before the status check, so a failed run leaves no description file behind either.
    std::filesystem::remove(spec);
    if (run.exit_status != 0) throw std::runtime_error("zip writer failed: " + run.err);
}

nlohmann::json zip_file(const std::string& name, const std::string& data, int mode) {
    return {{"name", name}, {"data", data}, {"mode", mode}};
}

}  // namespace app_updates_test
