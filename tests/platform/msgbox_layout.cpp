// The layer's message box: its keys.
#include "forms_fixture.h"

namespace {

class MessageBoxTest : public FormsTest {};

TEST_F(MessageBoxTest, AKeyHeldFromBeforeTheBoxDoesNotAnswerIt) {
    bool upAfterRepeats = false;
    H->At(H->NowMs() + 10, [&] {
        for (int i = 0; i < 5; ++i)
            H->KeyEvent(H->NewestWindow(), VK_RETURN, true, true);
    });
    H->At(H->NowMs() + 20, [&] { upAfterRepeats = H->WindowByCaption(u"c") != 0; });
    PressLater(30, VK_ESCAPE);
    EXPECT_EQ(Application->MessageBox(u"t", u"c", MB_OKCANCEL), IDCANCEL);
    EXPECT_TRUE(upAfterRepeats);
}

} // namespace
