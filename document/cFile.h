// The measurement document of one main window: file name, value store,
// formula store, the 288 item descriptors, four Y axes, description, comment,
// graph window and row count. Logger pages append rows, views read it, the
// settings dialogs edit its descriptors; it loads and saves .zlv data files
// and imports .mrt files.
//
// Row, channel, formula, item and axis numbers count from 0 unless stated.
// An operation that changes saved data clears Saved.
#pragma once

#include "common/base/cDatas.h"
#include "document/FileHeader.h"
#include "document/ItemDesc.h"
#include "document/cFileError.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class cDocumentFormulas;
class cFormulaRangeTask;
namespace filepreload {
struct LoadedFile;
}
namespace zlv {
struct RecordTally;
}

class cFile {
public:
    static constexpr int ChannelCount = cDatas::ChannelCount;
    static constexpr int FormulaCount = 64;
    static constexpr int ItemCount = FileHeader::ItemCount;
    static constexpr int AxisCount = FileHeader::AxisCount;

    // Builds the formula and value stores, then Clear().
    cFile();
    ~cFile();
    cFile(const cFile&) = delete;
    cFile& operator=(const cFile&) = delete;

    // Path of the document's data file; empty for a new document or one made
    // from a template.
    QString FileName;
    // True while the document has no unsaved changes.
    bool Saved = true;

    // ---- Life cycle and files ----

    // Resets to a new document: items, axes and texts from the settings'
    // defaults, no rows, formulas compiled.
    void Clear();
    // Loads a version 5 or 6 data file. On failure the document, FileName and
    // Saved stay as they were. A file cut short inside its rows loads the
    // complete rows before the cut (LastError() tells where).
    bool Open(const QString& path);
    // Loads a data file as the start of a new, unnamed, unsaved document.
    bool OpenTemplate(const QString& path);
    // Writes the document to FileName as version 6. The previous file is
    // replaced only once the new one is completely on disk; on failure it
    // stays as it was and Saved is unchanged.
    bool Save();
    // Writes the document to path (".zlv" appended when absent), which then
    // becomes FileName. On failure FileName and Saved stay as they were, so
    // that a later Save never goes to a file that was not written.
    bool SaveAs(const QString& path);
    // Converts a .mrt file into a .zlv file beside it and opens that.
    bool ImportRozura(const QString& path);
    // What went wrong in the last Open, OpenTemplate, Save, SaveAs or
    // ImportRozura: Kind::None when nothing did; a warning for a file cut
    // short inside its rows, which still loaded.
    const cFileError& LastError() const { return lastError_; }
    // Data-file version read by the last successful Open (5 or 6); 0 before.
    int LoadedVersion() const { return loadedVersion_; }

    // Logger family (LoggerType value) whose recordings the document holds:
    // the settings' logger type when the document was made, the family of
    // a read-out after that. Not stored in the data file.
    int LoggerType() const { return loggerType_; }
    void SetLoggerType(int loggerType) { loggerType_ = loggerType; }

    // ---- Rows ----

    int GetRowCount() const { return header_.RowCount; }
    void SetRowCount(int rows) { // does not mark changed
        header_.RowCount = rows;
        ++dataVersion_;
    }
    // Identifies the state of the rows, values, times and formulas: it
    // changes whenever one of them changes, and no two documents share one.
    // Views keep what they computed from the data until it changes.
    struct Version {
        std::uint64_t document = 0;
        std::uint64_t changes = 0;
        bool operator==(const Version&) const = default;
    };
    Version DataVersion() const { return {serial_, dataVersion_}; }
    // The current local time for row < 0 or past the stored times.
    double GetTime(int row) const;
    bool SetTime(int row, double time);
    // 0.0 for row < 0 or past the channel's stored values. Channel 0..63.
    double GetValue(int channel, int row) const;
    bool SetValue(int channel, int row, double value);
    // Value of an item's channel or formula at a row; 0.0 for row < 0, for an
    // empty item and for a source outside 0..63.
    double GetItemValue(int item, int row) const;
    // Value of formula 0..63 at a row, evaluated against the value store.
    double GetFormulaValue(int formula, int row) const;
    // True when formula 0..63 gives 0 for every row: an empty text or one
    // that did not compile.
    bool FormulaAlwaysZero(int formula) const;
    // Recomputes the channel ranges and, with the FormulaMinMax setting, the
    // ranges of the formulas used by items.
    void CalcRanges();
    // From now on CalcRanges (and so Open) computes the formula ranges of a
    // large document on a thread of its own, so that the document can be
    // shown at once; `ready` runs on that thread once they are computed (it
    // should only post a message to the user-interface thread). The range
    // getters wait for them; the ...SoFar getters do not. The document waits
    // for them before it changes values, times or formulas, and drops them
    // when it is cleared, opens another file or is destroyed.
    void ComputeFormulaRangesInBackground(std::function<void()> ready);
    // True while formula ranges are being computed in the background.
    bool FormulaRangesPending() const { return rangeTask_ != nullptr; }
    // Waits for formula ranges being computed in the background and stores
    // them; nothing when none are.
    void FinishFormulaRanges() const;
    // Fills the results of a statistics request (document/cFileStatistics.cpp).
    void CalcStatistics(class cStatValues& stats) const;

    // Bulk read access to the raw values (statistics, views, exports).
    const cDatas& GetDatas() const { return datas_; }

    // ---- Items ----

    // Descriptor 0..287; an empty descriptor for any other number.
    const ItemDesc& GetItem(int item) const;
    // Stores all fields of one descriptor (title cut to 31 characters).
    void SetItem(int item, int kind, int source, std::uint32_t colour, int digits, bool visible,
                 int axis, const QString& title = QString(), int width = ItemDesc::DefaultWidth);
    void SetItemWidth(int item, int width); // does not mark changed
    // Table column positions counted from 1: takes the descriptor at `from`
    // out and puts it at `to`, shifting those between. Does not mark changed.
    void MoveItem(int from, int to);
    // Settings name of the item's channel or formula; empty otherwise.
    QString GetSourceName(int item) const;
    // Stored range of the item's channel or formula; 0.0 for other kinds.
    double GetItemMin(int item) const;
    double GetItemMax(int item) const;
    double GetChannelMin(int channel) const;
    double GetChannelMax(int channel) const;
    double GetFormulaMin(int formula) const;
    double GetFormulaMax(int formula) const;
    // The stored range as it stands, without waiting for formula ranges
    // still being computed (screen painting, which repaints once they are
    // ready).
    double GetItemMinSoFar(int item) const;
    double GetItemMaxSoFar(int item) const;

    // ---- Header fields ----

    const FileHeader& GetFileHeader() const { return header_; }

    QString GetDescription() const { return header_.Description; }
    void SetDescription(const QString& text); // cut to 127 characters
    QString GetComment() const { return header_.Comment; }
    void SetComment(const QString& text); // cut to 1023 characters
    bool GetColoredTable() const { return header_.ColoredTable != 0; }
    void SetColoredTable(bool coloured); // does not mark changed

    // Axis 0..3; every setter marks changed.
    int GetAxisDigits(int axis) const;
    void SetAxisDigits(int axis, int digits);
    double GetAxisMin(int axis) const;
    void SetAxisMin(int axis, double value);
    double GetAxisMax(int axis) const;
    void SetAxisMax(int axis, double value);
    QString GetAxisName(int axis) const;
    void SetAxisName(int axis, const QString& text); // cut to 31 characters

    // Graph window; the setters do not mark changed.
    int GetViewStart() const { return header_.ViewStart; }
    void SetViewStart(int row) { header_.ViewStart = row; }
    int GetViewEnd() const { return header_.ViewEnd; }
    void SetViewEnd(int row) { header_.ViewEnd = row; }

    // ---- Formulas ----

    // Compiles the 64 formula texts of the settings in order; returns the
    // number of the first that does not compile, or -1 when all compile.
    int CompileFormulas();

private:
    static bool ValidItem(int item) { return item >= 0 && item < ItemCount; }
    static bool ValidAxis(int axis) { return axis >= 0 && axis < AxisCount; }
    static bool ValidSource(int source) { return source >= 0 && source < ChannelCount; }
    void ResetItems();
    void ResetAxes();
    void CalcChannelRanges();
    void CalcFormulaRanges();
    double ItemLimit(int item, bool maximum) const;
    void StoreFormulaRange(int formula, double minimum, double maximum) const;
    bool WriteTo(const QString& path);
    bool TakeLoaded(const QString& path, filepreload::LoadedFile& loaded);
    // What every open does once the rows are in: the rows of a file cut short,
    // the name, the version read, the ranges (the channel ranges of `ranged`
    // when it has them).
    void FinishOpen(const QString& path, int version, std::int32_t rows, std::int32_t declaredRows,
                    const zlv::RecordTally& tally, const filepreload::LoadedFile* ranged = nullptr);

    std::array<double, ChannelCount> channelMin_{};
    std::array<double, ChannelCount> channelMax_{};
    // Completed by FinishFormulaRanges, which the const getters call.
    mutable std::array<double, FormulaCount> formulaMin_{};
    mutable std::array<double, FormulaCount> formulaMax_{};
    std::unique_ptr<cDocumentFormulas> formulas_;
    cDatas datas_;
    FileHeader header_;
    int loadedVersion_ = 0;
    int loggerType_ = 0;
    cFileError lastError_;
    const std::uint64_t serial_;
    std::uint64_t dataVersion_ = 0;
    std::function<void()> formulaRangesReady_;
    // Reads datas_ and formulas_ on its thread; declared after them, so that
    // it ends before they go.
    mutable std::unique_ptr<cFormulaRangeTask> rangeTask_;
};
