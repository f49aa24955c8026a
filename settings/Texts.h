// The table of localised texts: every caption and message that exists in
// German, English and Polish. Each constant holds the three translations;
// call Get() at the moment of use so that a language switch takes effect.
// An entry without a Polish text shows English to Polish users.
#pragma once

#include "settings/LString.h"

namespace Texts {

// Export dialog
extern const LString ExportClose;
extern const LString ExportCaption;
extern const LString ExportAll;
extern const LString ExportSelection;
extern const LString ExportXlsText;
extern const LString ExportXlsNumbers;
extern const LString ExportEncloseText;
extern const LString ExportEncloseNumbers;
extern const LString ExportEnclosingChar;
extern const LString ExportDelimiter;
extern const LString ExportDecimalSeparator;
extern const LString ExportSystemDateTime;
extern const LString ExportNoOptions;
extern const LString ExportButton;
extern const LString ExportAs;

// Shared dialog buttons and captions
extern const LString DialogCancel;
extern const LString DialogAbout;
extern const LString DialogFileDesc;
// An error no handler expected; %1 is its description.
extern const LString UnexpectedError;

// Statistics: grid labels, printout and the heading line of the text copy
extern const LString StatMean;
extern const LString StatVariance;
extern const LString StatM3;
extern const LString StatM4;
extern const LString StatSkew;
extern const LString StatKurtosis;
extern const LString StatStdDev;
extern const LString StatTotalVariance;
extern const LString StatNorm;
extern const LString StatMin;
extern const LString StatMax;
extern const LString StatWeightedAvg;
extern const LString StatLowerLimit;
extern const LString StatUpperLimit;
extern const LString StatCount;
extern const LString StatPercent;
extern const LString StatPage;
extern const LString StatExportHeading;

// Statistics page controls
extern const LString StatModuleGroup;
extern const LString StatDateTimeGroup;
extern const LString StatRangeGroup;
extern const LString StatCalculate;
extern const LString StatAutoDateTime;
extern const LString StatUseSelection;
extern const LString StatDateFrom;
extern const LString StatDateTo;
extern const LString StatAutoRange;
extern const LString StatNumRanges;
extern const LString StatMinValue;
extern const LString StatMaxValue;

// Formulas dialog
extern const LString FormulasCaption;
extern const LString FormulasFormula;
extern const LString FormulasName;

// Graph settings dialog
extern const LString GraphCaption;
extern const LString GraphLeftAxes;
extern const LString GraphRightAxes;
extern const LString GraphTimeDivisions;
extern const LString GraphMinima;
extern const LString GraphMaxima;
extern const LString GraphDigits;
extern const LString GraphToleranceBands;
extern const LString GraphGuides;
extern const LString GraphAxesLeftRight;
extern const LString GraphAxesLeft;
extern const LString GraphAxesRight;
extern const LString GraphTimeHorizontal;
extern const LString GraphTimeVertical;
extern const LString GraphY1Name;
extern const LString GraphY2Name;
extern const LString GraphY3Name;
extern const LString GraphY4Name;

// Item settings dialog
extern const LString ItemCaption;
extern const LString ItemAxisY1;
extern const LString ItemAxisY2;
extern const LString ItemAxisY3;
extern const LString ItemAxisY4;
extern const LString ItemUnused;
extern const LString ItemName;
extern const LString ItemSource;
extern const LString ItemDigits;
extern const LString ItemVisible;
extern const LString ItemColor;
extern const LString ItemAxis;

// Discard question
extern const LString DiscardExitQuestion;
extern const LString DiscardNewFileQuestion;
extern const LString DiscardCaption;

// Main window: tool-bar buttons, commands and pages
extern const LString MainFileButton;
extern const LString MainEditButton;
extern const LString MainSettingsButton;
extern const LString MainWindowButton;
extern const LString MainHelpButton;
extern const LString MainNew;
extern const LString MainOpenTemplate;
extern const LString MainOpen;
extern const LString MainImport;
extern const LString MainSave;
extern const LString MainSaveAs;
extern const LString MainExport;
extern const LString MainPrinterSetup;
extern const LString MainPrint;
extern const LString MainExit;
extern const LString MainCopy;
extern const LString MainSelectAll;
extern const LString MainReadData;
extern const LString MainColoredTable;
extern const LString MainTableSettings;
extern const LString MainGraphSettings;
extern const LString MainFormulas;
extern const LString MainFileDesc;
extern const LString MainNewWindow;
extern const LString MainCloseWindow;
extern const LString MainHelp;
extern const LString MainAbout;
extern const LString MainTablePage;
extern const LString MainGraphPage;
extern const LString MainStatPage;
extern const LString MainLoggerPage;

// Table heading and table printout
extern const LString Channel;
extern const LString TableMoved;
extern const LString TableUnmoved;
extern const LString TablePage;

// VX logger page (German and English only, apart from the read button)
extern const LString VxDevice;
extern const LString VxReadData;
extern const LString VxSettings;
extern const LString VxCalibration;
extern const LString VxInterval;
extern const LString VxMode;
extern const LString VxStartLogger;
extern const LString VxStopLogger;
extern const LString VxStopAndErase;
extern const LString VxChannelSetup;
extern const LString VxWarning;
extern const LString VxCalibrationSetup;
extern const LString VxActive;
extern const LString VxActualGroup;
extern const LString VxReadActual;
extern const LString VxAutoUpdate;
extern const LString VxReadCalSettings;
extern const LString VxWriteCalSettings;
extern const LString VxOpenTemplate;
extern const LString VxSaveAsTemplate;
extern const LString VxChannelDesc;
extern const LString VxStartTemp;
extern const LString VxAutoStopAfter;
extern const LString VxReadStatus;
extern const LString VxActualRow;
extern const LString VxActualColumn;
extern const LString VxRawValue;
extern const LString VxCopyCal;
extern const LString VxPasteCal;
extern const LString VxNominal;
extern const LString VxColdJunction;
extern const LString VxResetCalFields;

// File messages: why a data file or an import could not be read or written
extern const LString FileOpenCaption;
extern const LString FileImportCaption;
extern const LString FileSaveCaption;
extern const LString FileCannotRead;
extern const LString FileCannotWrite;
extern const LString FileNotDataFile;
extern const LString FileUnsupportedVersion;
extern const LString FileHeaderCutShort;
extern const LString FileRowsCutShort;
extern const LString FileNotImportFile;
extern const LString ReasonFileMissing;
extern const LString ReasonFolderMissing;
extern const LString ReasonPermission;
extern const LString ReasonDiskFull;

// Every entry of the table, in the order above.
extern const LString* const All[];
extern const int AllCount;

} // namespace Texts
