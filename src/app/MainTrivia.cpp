// The trivia lines of the data file, the shuffled page order and a page's layout and text.
// Includes Main.h.
#include "app/Main.h"

int32_t ClampHeaderValue(int32_t Value, int32_t Low, int32_t High) {
    if (Value < Low)
        return Low;
    if (Value > High)
        return High;
    return Value;
}

void TFormSS::LoadTrivia() {}
void TFormSS::GetPageLayout(int32_t, TPageLayout& Layout) {
    Layout = TPageLayout{1, 30, 30, 0, 0, 0, 500, 20};
}
void TFormSS::GetPageText(int32_t, String& Text) {
    Text.clear();
}
void TFormSS::ParsePageHeader(const String&, TPageLayout& Layout) {
    Layout = TPageLayout{};
}
