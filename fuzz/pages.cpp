// libFuzzer target: the input is the trivia data file. The saver's form loads it as at its
// creation and renders every page into the page image with the real image library's parchment,
// ornaments and fonts. The page image is two columns narrower than its stored rows, so a draw
// past its right edge lands in the row padding, which is checked after every page; the
// sanitizers catch the rest. With FUZZ_MAKE_SEEDS=<folder> it writes hand-made pages there.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "app/Main.h"
#include "app/ObfTextFormat.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "display/Hotimage.h"
#include "display/KX7Font.h"
#include "imaging/KX7Lib.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"

namespace {

TFuzzScratch scratch("pages");
constexpr uint8_t PadMark = 0xA5;

void MakeSeeds(const std::filesystem::path& Folder) {
    const std::string words = "The \\bquick\\r brown fox\\n jumps\\T100over the lazy dog's back. ";
    std::string many;
    while (many.size() + words.size() < ObfMaxRecordLength)
        many += words;
    const std::vector<std::string> seeds = {
        ObfRecords({"0102020030128000600120", "A short page."}),
        ObfRecords({"0300040030108016500100", many, "+" + many.substr(1)}),
        // Margins that leave no room, an ornament off every edge, a shift to the left edge.
        ObfRecords({"0124200200255047999999", many, "01 0010010000001-10-10", "x\\t99\\T999y"}),
        ObfRecords({"02", "Unbroken" + std::string(200, 'W'), "-5", "\\", "", "\\b\\r\\n\\N\\p"}),
    };
    for (size_t i = 0; i < seeds.size(); ++i)
        WriteFuzzFile(Folder / ("seed" + std::to_string(i) + ".dat"), seeds[i]);
}

// The saver's form in settings mode, given what its page cycle draws with.
TFormSS* MakeForm() {
    ResetHeadless();
    InitForms();
    Preferences = new TVellicortPrefs();
    const char* argv[] = {"vlscrsav", "/c"};
    SetCommandLine(2, argv);
    Application->CreateForm(FormSS);
    TFormSS* f = FormSS;
    ImageLibrary = new TKX7Library(f);
    ImageLibrary->Open(FromUtf8(VLS_FUZZ_DATA_DIR "/app/VLScrSav.kx7"), true);
    THotImage::SetGlobalImageLibrary(ImageLibrary);
    f->imgParchment = THotImage::Create(TKX7Name("parchmnt"), false);
    f->imgOrnament = THotImage::Create(TKX7Name("ornament"), false);
    f->imgPage = THotImage::CreateBlank(638, 478);
    TKX7ImageData* page = f->imgPage->GetImage();
    page->SetTransparency(f->imgParchment->GetImage()->GetPixel(TPoint{0, 0}), true);
    f->CreateFonts();
    std::filesystem::create_directories(scratch.Root / "dat");
    DatPath = FromUtf8((scratch.Root / "dat").string() + "/");
    return f;
}

void MarkPadding(TKX7ImageData* Page) {
    for (int32_t y = 0; y < Page->Height; ++y) {
        uint8_t* row = Page->StartLine(0, y);
        for (int32_t x = Page->Width; x < Page->Stride; ++x)
            row[x] = PadMark;
    }
}

void CheckPadding(TKX7ImageData* Page) {
    for (int32_t y = 0; y < Page->Height; ++y) {
        const uint8_t* row = Page->StartLine(0, y);
        for (int32_t x = Page->Width; x < Page->Stride; ++x)
            if (row[x] != PadMark)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzSeedsOnRequest(MakeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TFormSS* form = MakeForm();
    WriteFuzzFile(scratch.Root / "dat" / "quizinfo.dat", Data, Size);
    form->PagesOff = false;
    form->LoadTrivia();
    if (form->PageCount > ObfMaxPages || TriviaOrder.size() != form->PageCount)
        std::abort();
    TKX7ImageData* page = form->imgPage->GetImage();
    if (page->Stride <= page->Width)
        std::abort();
    MarkPadding(page);
    for (int32_t p = -1; p <= form->PageCount; ++p) {
        form->PageIndex = p;
        form->RenderPage();
        CheckPadding(page);
    }
    return 0;
}
