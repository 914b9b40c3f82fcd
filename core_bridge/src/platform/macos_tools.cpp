#include "platform/macos_tools.h"

#include <algorithm>
#include <array>

namespace bridge {
namespace {

struct MacosTool {
    std::string_view path;
    LinuxToolForm form;
};

// Every macOS tool the bridge runs. codesign, spctl, xattr and mdls are absent
// on purpose: Linux has no code signature, no execution assessment, no
// quarantine mark and no last-use index, and a stand-in would have to invent them.
constexpr std::array<MacosTool, 23> kMacosTools = {{
    {"/bin/kill", LinuxToolForm::itself},
    {"/bin/mv", LinuxToolForm::itself},
    {"/usr/bin/id", LinuxToolForm::itself},
    // df's report is one statvfs call, which the bridge makes without starting a program.
    {"/bin/df", LinuxToolForm::stand_in},
    {"/bin/launchctl", LinuxToolForm::stand_in},
    {"/bin/ps", LinuxToolForm::stand_in},
    {"/sbin/mount", LinuxToolForm::stand_in},
    {"/sbin/route", LinuxToolForm::stand_in},
    {"/usr/bin/ditto", LinuxToolForm::stand_in},
    {"/usr/bin/lipo", LinuxToolForm::stand_in},
    {"/usr/bin/open", LinuxToolForm::stand_in},
    {"/usr/bin/osascript", LinuxToolForm::stand_in},
    {"/usr/bin/pmset", LinuxToolForm::stand_in},
    {"/usr/bin/vm_stat", LinuxToolForm::stand_in},
    {"/usr/sbin/diskutil", LinuxToolForm::stand_in},
    {"/usr/sbin/netstat", LinuxToolForm::stand_in},
    {"/usr/sbin/smartctl", LinuxToolForm::stand_in},
    {"/usr/sbin/sysctl", LinuxToolForm::stand_in},
    {"/usr/bin/codesign", LinuxToolForm::absent},
    {"/usr/bin/mdls", LinuxToolForm::absent},
    {"/usr/bin/xattr", LinuxToolForm::absent},
    {"/usr/sbin/spctl", LinuxToolForm::absent},
    {"/usr/bin/tmutil", LinuxToolForm::absent},
}};

}  // namespace

LinuxToolForm linux_tool_form(std::string_view macos_path) {
    const auto found = std::find_if(kMacosTools.begin(), kMacosTools.end(),
                                    [&](const MacosTool& tool) { return tool.path == macos_path; });
    return found == kMacosTools.end() ? LinuxToolForm::absent : found->form;
}

}  // namespace bridge
