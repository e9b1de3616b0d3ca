// The trivia data file reader: loading, unscrambling, records and the joining of lines.
// Includes ObfText.h, the platform's files, number formatting and text conversion.
#include "app/ObfText.h"

#include "platform/system/Files.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"

TObfText::TObfText(const String& FileName) : Stream(std::make_unique<TMemoryStream>()) {
    if (FileExists(FileName)) {
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        if (file.GetSize() > static_cast<int64_t>(ObfMaxFileSize))
            throw EObfTextTooLarge(FileName + u": larger than " + IntToStr(ObfMaxFileSize >> 20) +
                                   u" MiB, not a trivia file");
        Stream->LoadFromStream(file);
    }
    Unscramble();
    Stream->SetPosition(0);
}

TObfText::~TObfText() = default;

void TObfText::Unscramble() {
    ObfUnscramble(Stream->Memory(), static_cast<size_t>(Stream->GetSize()));
}

void TObfText::ReadString(AnsiString& S) {
    S.clear();
    uint8_t length = 0;
    if (Stream->Read(&length, 1) != 1)
        return;
    if (length == ObfReservedLength) {
        Stream->Seek(-1, soCurrent);
        return;
    }
    // A record that promises more than remains gives the bytes that are there.
    S.resize(length);
    S.resize(static_cast<size_t>(Stream->Read(S.data(), length)));
}

bool TObfText::EndOfText() {
    return Stream->GetPosition() >= Stream->GetSize();
}

std::unique_ptr<TStringList> TObfText::LoadLines(const String& FileName) {
    TObfText text(FileName);
    auto lines = std::make_unique<TStringList>();
    AnsiString record;
    while (!text.EndOfText()) {
        // A reserved length byte stays unread, so reading on would never end: it ends the text.
        const int64_t before = text.Stream->GetPosition();
        text.ReadString(record);
        if (text.Stream->GetPosition() == before)
            break;
        if (lines->Count() == 0 || (!record.empty() && record[0] != ObfContinuationMark)) {
            lines->Add(FromAnsi(record));
        } else if (record.size() >= 2) {
            const int32_t last = lines->Count() - 1;
            lines->SetString(last, lines->Strings(last) + u' ' +
                                       FromAnsi(std::string_view(record).substr(1)));
        }
    }
    return lines;
}
