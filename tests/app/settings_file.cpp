// The settings box as the program starts it: the units read the preferences file, the
// creation fills the panel from it, and the end of the run writes back what the box changed,
// the Custom values untouched by the slider ranges.
#include "app/scene_fixture.h"
#include "platform/dialog_driver.h"

namespace {

class SettingsFile : public scenetest::SaverTest, public TDialogDriver {};

TEST_F(SettingsFile, ThePanelShowsTheFileAndTheEndOfTheRunWritesTheChanges) {
    WritePrefs("IntervalMode=3\r\nCustomIntervalSecs=77\r\nReadTimeMode=3\r\n"
               "CustomBaseReadSecs=33\r\nCustomCharReadMSecs=140\r\nShowMouse=0\r\n"
               "SizeToScreen=0\r\n");
    TFormSS& f = Start({"/c"});
    Show();
    Driven = &f;
    DrivenWindow = Window;
    EXPECT_EQ(f.sbInterval->Position(), 77);
    EXPECT_EQ(f.sbBaseTime->Position(), 33);
    EXPECT_EQ(f.sbCharTime->Position(), 140);
    EXPECT_EQ(f.lblInterval->Caption(), u"Interval (77 secs)");
    EXPECT_TRUE(f.chkNoMouse->Checked());
    EXPECT_FALSE(f.chkScaling->Checked());
    EXPECT_EQ(Application->HintHidePause, 7500);
    ClickAt(f.chkScaling, 5, 8);
    ClickAt(f.chkNoMouse, 5, 8);
    ClickAt(f.cmdOK, 10, 10);
    ASSERT_TRUE(Application->Terminated());
    DoneApplication();
    FormSS = nullptr;
    FinalizeUnits();
    UnitsUp = false;
    const std::string text = TTestFolders::ReadFile(Root + "Vellicort Screen Saver.ini");
    for (const char* line :
         {"SizeToScreen=1\r\n", "ShowMouse=1\r\n", "IntervalMode=3\r\n",
          "CustomIntervalSecs=77\r\n", "CustomBaseReadSecs=33\r\n", "CustomCharReadMSecs=140\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
}

} // namespace
