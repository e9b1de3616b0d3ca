// The maker's message box: the application's modal box with the caption as its title, the
// text, one OK button; it returns once answered.
#include <gtest/gtest.h>

#include "foundation/VynLib.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Forms.h"

TEST(MsgBox, ShowsTextAndCaptionAndEndsOnEnter) {
    ResetWindowSystem();
    THeadlessBackend& h = ResetHeadless();
    InitForms();
    bool captioned = false;
    h.At(h.NowMs() + 20, [&] { captioned = h.WindowByCaption(u"A Caption") != 0; });
    h.KeyToNewestAt(h.NowMs() + 50, VK_RETURN);
    MsgBox(u"A Caption", u"Some text");
    EXPECT_TRUE(captioned);
    EXPECT_TRUE(h.TextDrawn(u"Some text"));
    EXPECT_EQ(h.WindowByCaption(u"A Caption"), 0u); // closed again
    EXPECT_FALSE(h.TextDrawn(u"Cancel"));           // a single OK button
    DoneForms();
    ResetWindowSystem();
}
