/*
 * Checks how a command line is mapped to a browser and how a process listing is split into pid and
 * command. Both tests feed literal text to the parsers, so no browser has to run for them.
 */
#include <gtest/gtest.h>

#include "parsers/browser_process_list.h"

namespace {

TEST(BrowserIdentity, RecognisesMainProcessesOnly) {
    // An empty id means no browser was recognised. A trailing plain word rules out the Chrome path
    // while a trailing --type=browser does not, and "-P work" is accepted below Firefox.app but
    // not below /opt.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/Applications/Google Chrome.app/Contents/MacOS/Google Chrome", "chrome"},
        {"/Applications/Google Chrome.app/Contents/MacOS/Google Chrome --type=browser", "chrome"},
        {"/Applications/Google Chrome.app/Contents/MacOS/Google Chrome profile", ""},
        {"  MSEDGE  ", "edge"},
        {"/opt/firefox/firefox", "firefox"},
        {"/opt/firefox/firefox -P work", ""},
        {"/Applications/Firefox.app/Contents/MacOS/firefox -P work", "firefox"},
        {"/usr/lib/yandex/YandexBrowser", "yandex"},
        {"browser.exe", "yandex"},
        {"/usr/bin/opera", "opera"},
        {"/Applications/Safari.app/Contents/MacOS/Safari", "safari"},
        {"/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Helper (Renderer)", ""},
        {"", ""},
    };
    for (const auto& [command, id] : cases) {
        const auto identity = bridge::browser_identity(command);
        EXPECT_EQ(identity ? std::string(identity->id) : "", id) << command;
    }
    EXPECT_EQ(bridge::browser_identity("firefox")->name, "Mozilla Firefox");
}

TEST(BrowserProcesses, ReadsPidAndCommandPerLine) {
    // Two of the six lines survive: "abc" and "12x" are not whole numbers, one line is empty and
    // "7" has no command. "+9" reads as 9, and the blanks around its command are dropped.
    const auto processes = bridge::parse_browser_processes(
        "  412 /Applications/Safari.app/Contents/MacOS/Safari\n"
        "abc /usr/bin/opera\n"
        "12x /usr/bin/opera\n"
        "\n"
        "7\n"
        "+9\t\t/bin/firefox  \n");
    ASSERT_EQ(processes.size(), 2u);
    EXPECT_EQ(processes[0].pid, 412u);
    EXPECT_EQ(processes[0].command, "/Applications/Safari.app/Contents/MacOS/Safari");
    EXPECT_EQ(processes[1].pid, 9u);
    EXPECT_EQ(processes[1].command, "/bin/firefox");
}

}  // namespace
