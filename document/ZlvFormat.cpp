/*
 * Decodes version 5 and 6 headers of .zlv files into a FileHeader, encodes a FileHeader as a
 * version 6 header, and converts records and fixed text fields. A Layout per version holds the
 * offsets of the fields both versions share, so DecodeHeader walks items and axes with one loop
 * whatever the version. Fields only version 6 has (description, comment, reserved bytes, item
 * width) sit behind version checks. Encoding always writes version 6, so a version 5 header read
 * and written again comes out as version 6 with default widths and empty texts.
 */
#include "document/ZlvFormat.h"

#include "common/Windows1252.h"
#include "common/base/ByteOrder.h"

#include <cstring>

namespace zlv {

namespace {

// Version 6 header offsets.
constexpr int ItemsOffsetV6 = 8;
// The item area spans 8..17288, 17280 bytes, which is 288 descriptors of 60 bytes. The following
// gaps fit four axes: 32 bytes of doubles for the minima and maxima, 16 bytes of int32 digits, and
// 128 bytes of 32-byte names.
constexpr int AxisMinOffsetV6 = 17288;
constexpr int AxisMaxOffsetV6 = 17320;
constexpr int AxisDigitsOffsetV6 = 17352;
constexpr int AxisNamesOffsetV6 = 17368;
// Description (128 bytes) ends at the comment, and the comment (1024 bytes) ends at the
// colored-table byte. Three reserved bytes follow, then view start, view end and row count; 18660
// + 4 = 18664, which is HeaderSizeV6.
constexpr int DescriptionOffsetV6 = 17496;
constexpr int CommentOffsetV6 = 17624;
constexpr int ColoredTableOffsetV6 = 18648;
constexpr int ReservedOffsetV6 = 18649;
constexpr int ViewStartOffsetV6 = 18652;
constexpr int ViewEndOffsetV6 = 18656;
constexpr int RowCountOffsetV6 = 18660;

// Version 5 header offsets.
constexpr int ItemsOffsetV5 = 8;
// The version 5 item area spans 8..16136, 16128 bytes, the same 288 descriptors at 56 bytes each.
constexpr int AxisMinOffsetV5 = 16136;
constexpr int AxisMaxOffsetV5 = 16168;
constexpr int AxisDigitsOffsetV5 = 16200;
constexpr int AxisNamesOffsetV5 = 16216;
// The three bytes after the colored-table byte are not read in version 5. 16356 + 4 = 16360, which
// is HeaderSizeV5.
constexpr int ColoredTableOffsetV5 = 16344;
constexpr int ViewStartOffsetV5 = 16348;
constexpr int ViewEndOffsetV5 = 16352;
constexpr int RowCountOffsetV5 = 16356;

// Item descriptor offsets; the version 5 descriptor lacks the width.
constexpr int ItemKindOffset = 0;
constexpr int ItemSourceOffset = 4;
constexpr int ItemColourOffset = 8;
constexpr int ItemVisibleOffset = 12;
constexpr int ItemReservedOffset = 13;
constexpr int ItemDigitsOffset = 16;
constexpr int ItemAxisOffset = 20;
constexpr int ItemWidthOffsetV6 = 24;
constexpr int ItemTitleOffsetV6 = 28;
constexpr int ItemTitleOffsetV5 = 24;

// `p` must hold a whole descriptor of the given version's size. Any version other than 6 is read
// as version 5.
void DecodeItem(int version, const char* p, ItemDesc& item) {
    item.ItemKind = le::Load<std::int32_t>(p + ItemKindOffset);
    item.Source = le::Load<std::int32_t>(p + ItemSourceOffset);
    item.Colour = le::Load<std::uint32_t>(p + ItemColourOffset);
    item.Visible = static_cast<std::uint8_t>(p[ItemVisibleOffset]);
    // The reserved bytes travel with a version 6 file; a converted version 5
    // descriptor starts with zeros there.
    item.Reserved = {};
    if (version == 6)
        std::memcpy(item.Reserved.data(), p + ItemReservedOffset, item.Reserved.size());
    item.Digits = le::Load<std::int32_t>(p + ItemDigitsOffset);
    item.Axis = le::Load<std::int32_t>(p + ItemAxisOffset);
    if (version == 6) {
        item.Width = le::Load<std::int32_t>(p + ItemWidthOffsetV6);
        item.Title = DecodeText(p + ItemTitleOffsetV6, TitleFieldSize);
    } else {
        item.Width = ItemDesc::DefaultWidth;
        item.Title = DecodeText(p + ItemTitleOffsetV5, TitleFieldSize);
    }
    // This check also covers the version 6 branch, so a stored width of, say, 0 loads as the
    // default width.
    if (item.Width < ItemDesc::MinWidth || item.Width > ItemDesc::MaxWidth)
        item.Width = ItemDesc::DefaultWidth;
}

// Always writes the version 6 layout, so `p` needs ItemSizeV6 bytes.
void EncodeItem(const ItemDesc& item, char* p) {
    le::Store<std::int32_t>(p + ItemKindOffset, item.ItemKind);
    le::Store<std::int32_t>(p + ItemSourceOffset, item.Source);
    le::Store<std::uint32_t>(p + ItemColourOffset, item.Colour);
    p[ItemVisibleOffset] = static_cast<char>(item.Visible);
    std::memcpy(p + ItemReservedOffset, item.Reserved.data(), item.Reserved.size());
    le::Store<std::int32_t>(p + ItemDigitsOffset, item.Digits);
    le::Store<std::int32_t>(p + ItemAxisOffset, item.Axis);
    le::Store<std::int32_t>(p + ItemWidthOffsetV6, item.Width);
    EncodeText(item.Title, p + ItemTitleOffsetV6, TitleFieldSize);
}

// Where the fields shared by both versions sit.
struct Layout {
    // Byte offsets into the header; itemSize is the stride between item descriptors.
    int items, itemSize, axisMin, axisMax, axisDigits, axisNames, coloredTable, viewStart, viewEnd,
        rowCount;
};

constexpr Layout LayoutV6{
    ItemsOffsetV6,     ItemSizeV6,           AxisMinOffsetV6,   AxisMaxOffsetV6, AxisDigitsOffsetV6,
    AxisNamesOffsetV6, ColoredTableOffsetV6, ViewStartOffsetV6, ViewEndOffsetV6, RowCountOffsetV6};
constexpr Layout LayoutV5{
    ItemsOffsetV5,     ItemSizeV5,           AxisMinOffsetV5,   AxisMaxOffsetV5, AxisDigitsOffsetV5,
    AxisNamesOffsetV5, ColoredTableOffsetV5, ViewStartOffsetV5, ViewEndOffsetV5, RowCountOffsetV5};

} // namespace

// Compares exactly MagicSize bytes, so `bytes` must hold at least 8 bytes.
int VersionOfMagic(const char* bytes) {
    if (std::memcmp(bytes, MagicV6, MagicSize) == 0)
        return 6;
    if (std::memcmp(bytes, MagicV5, MagicSize) == 0)
        return 5;
    return 0;
}

void DecodeHeader(int version, const char* bytes, FileHeader& header) {
    // The caller passes 5 or 6, and any other value takes the version 5 layout. `bytes` must hold
    // that version's whole header.
    const Layout& layout = version == 6 ? LayoutV6 : LayoutV5;
    for (int i = 0; i < FileHeader::ItemCount; ++i)
        DecodeItem(version, bytes + layout.items + i * layout.itemSize, header.Items[i]);
    for (int axis = 0; axis < FileHeader::AxisCount; ++axis) {
        header.AxisMin[axis] = le::Load<double>(bytes + layout.axisMin + 8 * axis);
        header.AxisMax[axis] = le::Load<double>(bytes + layout.axisMax + 8 * axis);
        header.AxisDigits[axis] = le::Load<std::int32_t>(bytes + layout.axisDigits + 4 * axis);
        header.AxisName[axis] =
            DecodeText(bytes + layout.axisNames + AxisNameFieldSize * axis, AxisNameFieldSize);
    }
    if (version == 6) {
        header.Description = DecodeText(bytes + DescriptionOffsetV6, DescriptionFieldSize);
        header.Comment = DecodeText(bytes + CommentOffsetV6, CommentFieldSize);
    } else {
        header.Description.clear();
        header.Comment.clear();
    }
    header.ColoredTable = static_cast<std::uint8_t>(bytes[layout.coloredTable]);
    // Version 5 has no reserved bytes here, so they start as zeros and are written as zeros if the
    // header is encoded again.
    header.Reserved = {};
    if (version == 6)
        std::memcpy(header.Reserved.data(), bytes + ReservedOffsetV6, header.Reserved.size());
    header.ViewStart = le::Load<std::int32_t>(bytes + layout.viewStart);
    header.ViewEnd = le::Load<std::int32_t>(bytes + layout.viewEnd);
    header.RowCount = le::Load<std::int32_t>(bytes + layout.rowCount);
}

QByteArray EncodeHeader(const FileHeader& header) {
    // The buffer is zero-filled first, so the reserved gaps no field writes stay zero in the file.
    QByteArray bytes(HeaderSizeV6, '\0');
    char* p = bytes.data();
    std::memcpy(p, MagicV6, MagicSize);
    for (int i = 0; i < FileHeader::ItemCount; ++i)
        EncodeItem(header.Items[i], p + ItemsOffsetV6 + i * ItemSizeV6);
    for (int axis = 0; axis < FileHeader::AxisCount; ++axis) {
        le::Store<double>(p + AxisMinOffsetV6 + 8 * axis, header.AxisMin[axis]);
        le::Store<double>(p + AxisMaxOffsetV6 + 8 * axis, header.AxisMax[axis]);
        le::Store<std::int32_t>(p + AxisDigitsOffsetV6 + 4 * axis, header.AxisDigits[axis]);
        EncodeText(header.AxisName[axis], p + AxisNamesOffsetV6 + AxisNameFieldSize * axis,
                   AxisNameFieldSize);
    }
    EncodeText(header.Description, p + DescriptionOffsetV6, DescriptionFieldSize);
    EncodeText(header.Comment, p + CommentOffsetV6, CommentFieldSize);
    p[ColoredTableOffsetV6] = static_cast<char>(header.ColoredTable);
    std::memcpy(p + ReservedOffsetV6, header.Reserved.data(), header.Reserved.size());
    le::Store<std::int32_t>(p + ViewStartOffsetV6, header.ViewStart);
    le::Store<std::int32_t>(p + ViewEndOffsetV6, header.ViewEnd);
    le::Store<std::int32_t>(p + RowCountOffsetV6, header.RowCount);
    return bytes;
}

// The record layout is kind at byte 0, channel at 2 and value at 4, 12 bytes in all, with no
// alignment padding.
Record DecodeRecord(const char* bytes) {
    return Record{le::Load<std::int16_t>(bytes), le::Load<std::int16_t>(bytes + 2),
                  le::Load<double>(bytes + 4)};
}

QString DecodeText(const char* field, int size) {
    // Only the first size - 1 bytes are searched. For a 32-byte field with no zero byte, the text
    // is 31 bytes long, and the last byte never counts as text.
    const void* zero = std::memchr(field, 0, static_cast<std::size_t>(size - 1));
    const qsizetype length = zero ? static_cast<const char*>(zero) - field : size - 1;
    return FromWindows1252(field, length);
}

void EncodeText(const QString& text, char* field, int size) {
    // Characters are trimmed before conversion, and the byte length is bounded again after it, so
    // the copy never exceeds size - 1 bytes.
    const QByteArray bytes = ToWindows1252(text.left(size - 1));
    const qsizetype length = std::min<qsizetype>(bytes.size(), size - 1);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(length));
    // Since length is at most size - 1, at least one zero byte always ends the field, matching
    // what DecodeText expects.
    std::memset(field + length, 0, static_cast<std::size_t>(size - length));
}

} // namespace zlv
