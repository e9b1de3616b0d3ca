// TKX7Library: opening and closing the file, the record walk into the directory, acquiring,
// releasing and creating images, surfaces, references; TImageNode, TImageList and BMInfo.
// Includes KX7Lib.h and the platform's files and streams.
#include "imaging/KX7Lib.h"

#include <cstring>
#include <limits>

#include "platform/system/Files.h"
#include "platform/system/Streams.h"

// Opening a library checks the header, loads the palette and walks the records once, noting where
// each named image starts. An image is read and decoded on its first request, then shared through
// a list of nodes with a reference count. Each node can also carry one drawing surface with a lock
// count of its own, made on the first lock and freed on the last unlock. KX7LibInitialization must
// run before the first surface is locked, because it fills the bitmap description that the
// surfaces are made with.
TKX7BMInfo BMInfo;

void KX7LibInitialization() {
    std::memset(&BMInfo, 0, sizeof BMInfo);
    BMInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    BMInfo.bmiHeader.biPlanes = 1;
    BMInfo.bmiHeader.biBitCount = 8;
    // The colour table holds indices rather than colours, each pixel value standing for the entry
    // of the same number.
    for (uint16_t i = 0; i < 256; ++i)
        BMInfo.bmiColors[i] = i;
}

void KX7LibFinalization() {}

TImageNode::TImageNode(const TKX7Name& AName) {
    LowerKX7Name(AName, Name);
}

TImageNode::~TImageNode() {
    // The surface lies over the image's segments, and FreeImageData unlocks them, so it has to go
    // while Image still exists.
    if (ImageData)
        Image->FreeImageData(ImageData);
    delete Image;
}

TImageNode* TImageList::FindImage(const TKX7Name& Name) const {
    TKX7Name lowered;
    // Nodes store their names lowered, so the lookup ignores case.
    LowerKX7Name(Name, lowered);
    return FindNode<TImageNode>(*this,
                                [&lowered](const TImageNode& n) { return n.Name == lowered; });
}

namespace {

// The directory keeps each record's offset in the object slot of its key.
TObject* OffsetObject(int32_t Offset) {
    // The pointer is only a carrier for the number and must not be dereferenced; ObjectOffset
    // turns it back.
    return reinterpret_cast<TObject*>(static_cast<intptr_t>(Offset));
}
int32_t ObjectOffset(TObject* Object) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(Object));
}

[[noreturn]] void InvalidFileHeader() {
    throw KX7Exception("ValidateKX7FileHeader: header invalid");
}

} // namespace

TKX7Library::TKX7Library(TComponent* AOwner)
    : TComponent(AOwner), Images(std::make_unique<TImageList>()),
      Directory(std::make_unique<TStringList>()) {
    Directory->SetSorted(true);
}

TKX7Library::~TKX7Library() {
    // Registered variables become null instead of pointing at a dead library. A variable that ends
    // earlier must be taken out with RemoveReference, or this writes to memory that is gone.
    for (TKX7Library** reference : References)
        *reference = nullptr;
    References.clear();
    // A failed cut-back of a file opened for writing cannot leave a destructor; the library
    // is closed all the same.
    try {
        Close();
    } catch (...) {
    }
}

void TKX7Library::Open(const String& AFileName, bool AReadOnly) {
    try {
        Close();
        FileName = AFileName;
        // A write-protected file is opened for reading whatever the caller asked, and Close then
        // leaves its length alone.
        ReadOnly = AReadOnly || FileIsReadOnly(AFileName);
        Stream = std::make_unique<TFileStream>(AFileName, ReadOnly ? fmOpenRead | fmShareDenyNone
                                                                   : fmOpenReadWrite);
        TKX7FileHeader header;
        if (Stream->Read(&header, sizeof header) != sizeof header)
            InvalidFileHeader();
        ValidateKX7FileHeader(header);
        Palette = std::make_unique<uint8_t[]>(KX7PaletteBytes);
        if (Stream->Read(Palette.get(), KX7PaletteBytes) != KX7PaletteBytes)
            InvalidFileHeader();
        GetHPal();
        // Offsets are signed 32-bit; a larger file could neither be walked nor cut back.
        int64_t size = Stream->GetSize();
        if (size > std::numeric_limits<int32_t>::max())
            InvalidFileHeader();
        // Until this point FileSize is 0, so the Close after a failed check does not cut the file.
        FileSize = static_cast<int32_t>(size);
        ReadDirectory();
    } catch (...) {
        Close();
        throw;
    }
}

void TKX7Library::ReadDirectory() {
    try {
        Directory->Clear();
        Directory->SetSorted(true);
        // The offset has 64 bits so that the last addition cannot overflow: 2147483000 + 1000 is
        // past the 32-bit limit and simply ends the loop. Inside the loop it is below FileSize, so
        // the cast to 32 bits keeps its value.
        int64_t offset = KX7FirstRecord;
        while (offset < FileSize) {
            TKX7Name name;
            Stream->SetPosition(offset);
            TKX7Image::ReadImageName(*Stream, name);
            // Reading the name moved the stream, and the size is also read from the record's
            // start.
            Stream->SetPosition(offset);
            // At least the header, its table and segment headers: the walk always advances.
            int32_t size = TKX7Image::ReadRecordSize(*Stream);
            Directory->AddObject(LowerKX7NameString(name),
                                 OffsetObject(static_cast<int32_t>(offset)));
            offset += size;
        }
    } catch (...) {
        Close();
        throw;
    }
}

void TKX7Library::Close() {
    const bool hadStream = Stream != nullptr;
    const String name = FileName;
    const int32_t size = FileSize;
    const bool readOnly = ReadOnly;
    // TruncateFile works by name, so the library's own stream is closed first. The values it needs
    // were copied above because clear wipes them; a second Close finds no stream and cuts nothing.
    Stream.reset();
    auto clear = [this] {
        Images->Clear();
        Directory->Clear();
        FreePalette();
        FileName.clear();
        FileSize = 0;
    };
    try {
        if (hadStream && !readOnly && size > 0)
            TruncateFile(name, size);
    } catch (...) {
        clear();
        throw;
    }
    clear();
}

TImageNode* TKX7Library::GetImage(const TKX7Name& Name) {
    TImageNode* node = Images->FindImage(Name);
    if (!node) {
        // Throws for an unknown name, and also when the library is closed, since the directory is
        // then empty; Stream is therefore open below.
        CheckImageName(Name, true);
        auto fresh = std::make_unique<TImageNode>(Name);
        Stream->SetPosition(ImageOffset(Name));
        fresh->Image = new TKX7Image;
        fresh->Image->ReadFromStream(*Stream);
        fresh->Image->DecodeAll();
        // The node enters the list only when fully decoded; a failed read destroys it together
        // with its image.
        node = fresh.release();
        Images->AddLast(node);
    }
    ++node->RefCount;
    return node;
}

void TKX7Library::ReleaseImage(TImageNode* Node) {
    if (!Node)
        return;
    if (Node->RefCount > 0)
        --Node->RefCount;
    // The last release destroys the node with its image and surface, so the pointer is dead
    // afterwards and the next GetImage reads the file again.
    if (Node->RefCount == 0) {
        if (Images->Contains(Node))
            Images->Remove(Node);
        delete Node;
    }
}

// The new image goes into the list but not the directory: GetImage finds it by name while
// ImageExists still says no. The reference count is not raised here.
TImageNode* TKX7Library::CreateImage(const TKX7Name& Name, uint16_t Width, uint16_t Height) {
    auto node = std::make_unique<TImageNode>(Name);
    node->Image = new TKX7Image;
    node->Image->Init(Name, nullptr, Width, Height);
    Images->AddLast(node.get());
    return node.release();
}

TKX7ImageData* TKX7Library::LockImageData(TImageNode* Node) {
    if (!Node->ImageData) {
        Node->ImageData = Node->Image->CreateImageData(&BMInfo);
        Node->DataLocks = 0;
        // A null result has taken no lock and needs no unlock; the next call tries again.
        if (!Node->ImageData)
            return nullptr;
    }
    ++Node->DataLocks;
    return Node->ImageData;
}

void TKX7Library::UnlockImageData(TImageNode* Node) {
    if (!Node->ImageData)
        return;
    if (Node->DataLocks > 0)
        --Node->DataLocks;
    if (Node->DataLocks == 0) {
        Node->Image->FreeImageData(Node->ImageData);
        Node->ImageData = nullptr;
    }
}

int32_t TKX7Library::ImageOffset(const TKX7Name& Name) const {
    int32_t index = 0;
    if (!Directory->Find(LowerKX7NameString(Name), index))
        return 0;
    return ObjectOffset(Directory->Objects(index));
}

bool TKX7Library::ImageExists(const TKX7Name& Name) const {
    return ImageOffset(Name) > 0;
}

void TKX7Library::CheckImageName(const TKX7Name& Name, bool MustExist) const {
    if (ImageExists(Name) == MustExist)
        return;
    const String name = Name.ToString();
    if (MustExist)
        throw KX7Exception(u"Image \"" + name + u"\" does not exist");
    throw KX7Exception(u"Image name \"" + name + u"\" is already in use");
}

void TKX7Library::AddReference(TKX7Library*& V) {
    // The address of the variable is kept, not its value; a variable that points elsewhere is
    // ignored.
    if (V == this)
        References.push_back(&V);
}

void TKX7Library::RemoveReference(TKX7Library*& V) {
    for (auto it = References.begin(); it != References.end(); ++it)
        if (*it == &V) {
            References.erase(it);
            return;
        }
}

void TKX7Library::ValidateKX7FileHeader(const TKX7FileHeader& Header) {
    if (Header.Magic != KX7Magic || Header.FormatNumber != KX7FormatNumber ||
        Header.Version != KX7Version)
        InvalidFileHeader();
}

void TKX7Library::FreePalette() {
    if (HPal) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(HPal));
        HPal = nullptr;
    }
    Palette.reset();
}
