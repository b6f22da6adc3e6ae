// kestrune.exe on the real platform, driven from this process as a user's
// input reaches it. Every test ends with the close box and exit code 0, so a
// test also fails when the calculator died on the way.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator_process.hpp"
#include "field_texts/field_text_table.hpp"
#include "resource.h"

namespace {

using e2e::CalculatorProcess;
using e2e::TextOf;

class Calculator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(calculator.Started()) << "kestrune.exe did not start or show its window";
        ASSERT_EQ(calculator.WaitForResult("0.050000"), "0.050000") << "the first paint";
    }
    void TearDown() override {
        if (!calculator.Started()) return;
        calculator.PressCloseBox();
        EXPECT_EQ(calculator.WaitForExit(), 0u) << "exit code after the close box";
    }

    // Replaces both fields and waits for the result they give. The result is
    // marked only then: a refresh between the two replacements shows the new
    // value with the old d.f., which may happen to be the expected text. The
    // repaint brings a refresh after the mark, whether or not the fields'
    // own repaints came before it.
    std::string ResultFor(const std::string& value, const std::string& df,
                          const std::string& expected) {
        calculator.Replace(IDC_VALUE, value);
        calculator.Replace(IDC_DF, df);
        calculator.MarkResult();
        calculator.Repaint(IDC_DF);
        return calculator.WaitForResult(expected);
    }

    CalculatorProcess calculator;
};

// A rectangle in the dialog units of a template without a font, converted as
// the dialog manager converts it: with the system font's units, the position
// and the size each on its own.
RECT FromDialogUnits(int x, int y, int cx, int cy) {
    const LONG units = GetDialogBaseUnits();
    const int across = LOWORD(units);
    const int down = HIWORD(units);
    const RECT place = {MulDiv(x, across, 4), MulDiv(y, down, 8), 0, 0};
    return {place.left, place.top, place.left + MulDiv(cx, across, 4),
            place.top + MulDiv(cy, down, 8)};
}

// Where a child window stands in its parent's client area.
RECT PlaceOf(HWND child) {
    RECT place = {};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

::testing::AssertionResult SameRect(const RECT& shown, const RECT& expected) {
    if (EqualRect(&shown, &expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "shown (" << shown.left << ", " << shown.top << ", " << shown.right << ", "
           << shown.bottom << "), template (" << expected.left << ", " << expected.top << ", "
           << expected.right << ", " << expected.bottom << ")";
}

// The window as the dialog manager made it from the compiled template.
TEST_F(Calculator, WindowAndControlsFollowTheTemplate) {
    const HWND window = calculator.Window();
    EXPECT_EQ(TextOf(window), "Kestrune");
    EXPECT_EQ(e2e::ClassOf(window), "Kestrune");
    EXPECT_EQ(GetMenu(window), nullptr);
    // The platform adds WS_CLIPSIBLINGS to every top-level window, and
    // DS_3DLOOK to every window made from a dialog template.
    EXPECT_EQ(e2e::StyleOf(window) & ~(WS_CLIPSIBLINGS | DS_3DLOOK), 0x00CA0000 | WS_VISIBLE);
    RECT frame = {};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    RECT client = {};
    GetClientRect(window, &client);
    EXPECT_TRUE(SameRect(client, FromDialogUnits(0, 0, 100, 75)));

    struct Control {
        const char* className;
        int id;
        const char* text;
        int x, y, cx, cy;
        LONG style;
    };
    const Control expected[] = {
        {"Static", 0xFFFF, "value", 8, 4, 24, 11, 0x50000002},
        {"Edit", IDC_VALUE, "3.84146", 36, 4, 57, 11, 0x50810000},
        {"Static", 0xFFFF, "d.f.", 8, 20, 24, 11, 0x50000002},
        {"Edit", IDC_DF, "1", 36, 20, 20, 11, 0x50810000},
        {"Static", 0xFFFF, "prob", 8, 40, 24, 11, 0x50000002},
        {"Static", IDC_PROB, "0.050000", 36, 40, 56, 11, 0x50000000},
        {"Button", IDC_HELPBTN, "Help", 7, 56, 39, 14, 0x50010300},
        {"Button", IDC_ABOUTBTN, "About", 55, 56, 39, 14, 0x50010300},
    };
    const std::vector<HWND> children = e2e::ChildrenOf(window);
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Control& want = expected[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " \"" + want.text + "\"");
        EXPECT_STRCASEEQ(e2e::ClassOf(children[i]).c_str(), want.className);
        EXPECT_EQ(GetDlgCtrlID(children[i]), want.id);
        EXPECT_EQ(TextOf(children[i]), want.text);
        EXPECT_TRUE(
            SameRect(PlaceOf(children[i]), FromDialogUnits(want.x, want.y, want.cx, want.cy)));
        // An edit field trades WS_BORDER for the sunken WS_EX_CLIENTEDGE.
        const LONG style = e2e::StyleOf(children[i]);
        const LONG extended = GetWindowLongA(children[i], GWL_EXSTYLE);
        const bool borderMoved = (extended & WS_EX_CLIENTEDGE) && (want.style & WS_BORDER);
        EXPECT_EQ(borderMoved ? style | WS_BORDER : style, want.style);
        EXPECT_EQ(extended & ~(borderMoved ? WS_EX_CLIENTEDGE : 0) & ~WS_EX_NOPARENTNOTIFY, 0)
            << "extended style";
    }
}

// Every row of the shared table, each text replaced at once as a paste does.
TEST_F(Calculator, FieldTextsShowTheirResults) {
    for (const FieldTextRow& row : ReadFieldTextTable()) {
        EXPECT_EQ(ResultFor(row.value, row.df, row.result), row.result) << Describe(row);
    }
}

TEST_F(Calculator, EachKeystrokeChangesTheResultAtOnce) {
    struct Keys {
        int field;
        const char* keys;  // '\b' is Backspace
        const char* value;
        const char* df;
        const char* result;
    };
    const Keys steps[] = {
        {IDC_VALUE, "\b\b\b\b\b\b\b", "", "1", "*****"},
        {IDC_VALUE, "2", "2", "1", "0.157299"},
        {IDC_VALUE, "0", "20", "1", "0.000008"},
        {IDC_DF, "\b", "20", "", "*****"},
        {IDC_DF, "3", "20", "3", "0.000170"},
        {IDC_DF, "\b", "20", "", "*****"},
        {IDC_DF, "5", "20", "5", "0.001250"},
        {IDC_DF, "0", "20", "50", "0.999953"},
        {IDC_VALUE, "\b", "2", "50", "1.000000"},
        {IDC_VALUE, ".", "2.", "50", "1.000000"},
        {IDC_VALUE, "5", "2.5", "50", "1.000000"},
        {IDC_DF, "\b\b", "2.5", "", "*****"},
        {IDC_DF, "2", "2.5", "2", "0.286505"},
        {IDC_DF, ".", "2.5", "2.", "0.286505"},
        {IDC_DF, "5", "2.5", "2.5", "0.381471"},
        {IDC_VALUE, "e", "2.5e", "2.5", "0.381471"},
        {IDC_VALUE, "1", "2.5e1", "2.5", "0.000008"},
    };
    for (const Keys& step : steps) {
        SCOPED_TRACE(std::string("keys \"") + step.keys + "\" in field " +
                     std::to_string(step.field));
        calculator.MarkResult();
        calculator.Type(step.field, step.keys);
        EXPECT_EQ(calculator.WaitForResult(step.result), step.result);
        EXPECT_EQ(calculator.Text(IDC_VALUE), step.value);
        EXPECT_EQ(calculator.Text(IDC_DF), step.df);
    }
}

TEST_F(Calculator, TypingOverASelectedTextReplacesIt) {
    calculator.MarkResult();
    calculator.SelectAllAndType(IDC_VALUE, "10");
    calculator.SelectAllAndType(IDC_DF, "10");
    EXPECT_EQ(calculator.WaitForResult("0.440493"), "0.440493");
    calculator.MarkResult();
    calculator.SelectAllAndType(IDC_DF, "\b");
    EXPECT_EQ(calculator.WaitForResult("*****"), "*****");
    EXPECT_EQ(calculator.Text(IDC_DF), "");
}

HWND FocusOf(DWORD threadId) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

TEST_F(Calculator, TabEnterAndEscGetNoDialogHandling) {
    const HWND focus = FocusOf(calculator.ThreadId());
    for (UINT key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
        calculator.PressVirtualKey(IDC_VALUE, key);
        calculator.PressVirtualKey(IDC_DF, key);
    }
    // The keys were handled by the time the refresh for a later one shows.
    calculator.MarkResult();
    calculator.Type(IDC_VALUE, "0");
    EXPECT_EQ(calculator.WaitForResult("0.050000"), "0.050000");
    EXPECT_EQ(calculator.Text(IDC_VALUE), "3.841460");
    EXPECT_EQ(calculator.Text(IDC_DF), "1");
    EXPECT_EQ(calculator.FindMessageBox(), nullptr) << "a key pressed a button";
    EXPECT_EQ(FocusOf(calculator.ThreadId()), focus) << "a key moved the focus";
}

// Without a maximize box or sizing border (see the style test) the user can
// only minimize and restore the window.
TEST_F(Calculator, MinimizesAndRepaintsWhenRestored) {
    const HWND window = calculator.Window();
    PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsIconic(window) != 0; })) << "not minimized";
    calculator.MarkResult();
    PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(calculator.WaitForResult("0.050000"), "0.050000") << "no refresh on restoring";
    EXPECT_FALSE(IsIconic(window));
}

// Started minimized, as a shortcut set to run minimized starts it: the
// program passes its show command on, and the result follows on restoring.
TEST(CalculatorStart, MinimizedStartShowsTheResultWhenRestored) {
    CalculatorProcess calculator(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(calculator.Started()) << "kestrune.exe did not start or show its window";
    const HWND window = calculator.Window();
    EXPECT_TRUE(IsIconic(window)) << "not minimized";
    EXPECT_NE(GetForegroundWindow(), window) << "activated";
    calculator.MarkResult();
    PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(calculator.WaitForResult("0.050000"), "0.050000") << "no refresh on restoring";
    EXPECT_FALSE(IsIconic(window));
    calculator.PressCloseBox();
    EXPECT_EQ(calculator.WaitForExit(), 0u) << "exit code after the close box";
}

BOOL CALLBACK TakeLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
    *reinterpret_cast<WORD*>(found) = language;
    return FALSE;
}

// The language of one of a program's resources, which its removal must name.
WORD ResourceLanguage(const std::string& path, LPCSTR type, LPCSTR name) {
    WORD language = 0;
    HMODULE program = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EnumResourceLanguagesA(program, type, name, TakeLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    FreeLibrary(program);
    return language;
}

// Runs a program to its end and gives its exit code, or STILL_ACTIVE when it
// did not end in time (it is then ended).
DWORD ExitCodeOf(const std::string& path) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return STILL_ACTIVE;
    }
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, e2e::kStartPatienceMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, STILL_ACTIVE);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// A classic dialog template with no controls that names a window class which
// no program registers.
std::vector<WORD> TemplateOfAnUnknownClass() {
    std::vector<WORD> words = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // styles, no controls, no menu
    for (const char* c = "NoSuchClass";; ++c) {
        words.push_back(static_cast<WORD>(*c));
        if (!*c) break;
    }
    words.push_back(0);  // no caption
    return words;
}

// The program's own code with a template that the dialog manager cannot make
// a window from: a copy of kestrune.exe with that one resource replaced. The
// program ends at once with exit code 1 rather than wait for ever.
TEST(CalculatorStart, EndsWithExitCodeOneWhenItsWindowCannotBeMade) {
    const std::string program = e2e::ProgramPath();
    const std::string copy = program.substr(0, program.size() - 4) + "_unusable_template.exe";
    ASSERT_TRUE(CopyFileA(program.c_str(), copy.c_str(), FALSE));
    const WORD language = ResourceLanguage(program, RT_DIALOG, "Kestrune");
    std::vector<WORD> unusable = TemplateOfAnUnknownClass();
    HANDLE update = BeginUpdateResourceA(copy.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(UpdateResourceA(update, RT_DIALOG, "KESTRUNE", language, unusable.data(),
                                unusable.size() * sizeof(WORD)));
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
    EXPECT_EQ(ExitCodeOf(copy), 1u);
    DeleteFileA(copy.c_str());
}

TEST_F(Calculator, HelpAndAboutShowTheirBoxesAndChangeNoField) {
    struct Case {
        int button;
        const char* caption;
        const char* text;
    };
    // Quoted here, not taken from the program's own header, so that a changed
    // text fails.
    const Case cases[] = {
        {IDC_HELPBTN, "Kestrune Help",
         "Edit the value and degrees of freedom fields\n"
         "and the probability of a chi-square value as\n"
         "high or higher than the one entered is displayed"},
        {IDC_ABOUTBTN, "About Kestrune",
         "Kestrune\n"
         "The upper-tail probability of the chi-square distribution\n"
         "for a value and its degrees of freedom\n"
         "\n"
         "Written by the Kestrune developers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        calculator.Click(c.button);
        HWND box = nullptr;
        ASSERT_TRUE(e2e::WaitUntil([&] { return (box = calculator.FindMessageBox()) != nullptr; }))
            << "no message box appeared";
        EXPECT_EQ(TextOf(box), c.caption);

        std::vector<std::string> texts;
        std::vector<HWND> buttons;
        for (HWND child : e2e::ChildrenOf(box)) {
            const std::string className = e2e::ClassOf(child);
            if (lstrcmpiA(className.c_str(), "Static") == 0 && IsWindowVisible(child)) {
                texts.push_back(TextOf(child));
            }
            if (lstrcmpiA(className.c_str(), "Button") == 0 && IsWindowVisible(child)) {
                buttons.push_back(child);
            }
        }
        EXPECT_EQ(std::count(texts.begin(), texts.end(), c.text), 1) << "the box's text";
        ASSERT_EQ(buttons.size(), 1u) << "MB_OK: one button";
        EXPECT_EQ(GetDlgCtrlID(buttons[0]), IDOK);
        EXPECT_FALSE(IsWindowEnabled(calculator.Window())) << "the box is modal to the calculator";

        PostMessageA(buttons[0], BM_CLICK, 0, 0);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindow(box); })) << "the box did not close";
        EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(calculator.Window()) != 0; }));
        EXPECT_EQ(calculator.Text(IDC_VALUE), "3.84146");
        EXPECT_EQ(calculator.Text(IDC_DF), "1");
        EXPECT_EQ(calculator.Text(IDC_PROB), "0.050000");
    }
}

}  // namespace
