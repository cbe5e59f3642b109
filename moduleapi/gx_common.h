// The common unit: small helpers compiled into the host and into every module
// library (each library links its own copy, so each has its own clock state).
#pragma once

#include <cstdint>
#include <string>

#include "glimmerax_module.h"

// All 1024 positions := value.
void FillBlock(TValueBlock *block, uint16_t value);

// Mean of positions first..last (1-based, first <= last), rounded to nearest with
// ties to even. Answers 0 for an empty or inverted range instead of dividing by
// zero (no caller asks for one).
uint32_t AverageRange(const TValueBlock *block, int first, int last);

// True when the block's rounded mean is not zero (its values sum to more than 512).
bool BlockIsOn(const TValueBlock *block);

// Cuts the first item off list at separator: item := text before it, list := text
// after it; without a separator item := list, list := "".
void NextItem(std::string &list, char separator, std::string &item);
// Same, answering the item.
std::string NextItem(std::string &list, char separator);

// Copies at most maxLen characters of text plus a zero into buffer; answers the
// number of characters copied. A null buffer or negative maxLen copies nothing.
int32_t CopyText(const std::string &text, char *buffer, int32_t maxLen);

// "1" for true, "" for false.
const char *BoolText(bool flag);

// Reads the high-resolution clock's frequency (1e9 ticks per second here).
void ClockInit();
// Milliseconds from the high-resolution clock after ClockInit, else the 32-bit
// tick count. Only differences are meaningful.
uint64_t ClockMs();
// Ticks per second of the high-resolution clock; 0 before ClockInit.
int64_t ClockFrequency();

// Whole decimal number in 32 bits: optional sign, spaces around allowed, nothing
// else. Answers false (value untouched) for anything that is not such a number.
bool ParseDecimal(const std::string &text, int32_t &value);

// Shows an error the way the host shows any error ("EConvertError: ..." in the
// status bar). Modules call it where a settings text cannot be read; nothing
// crosses the boundary as an exception. The host exports
//   extern "C" void GlimmeraxReportError(const char *text);
// and without it (a test, a foreign host) the text goes to standard error.
void ReportError(const std::string &className, const std::string &message);
// ReportError("EConvertError", "'<text>' is not a valid integer value").
void ReportConversionError(const std::string &text);
#define GX_REPORT_ERROR_SYMBOL "GlimmeraxReportError"

// Tests replace the clock by exporting this symbol from their executable:
//   extern "C" uint64_t GlimmeraxTestClockMs(void);
// ClockInit looks it up in the process and, when present, ClockMs answers it.
#define GX_TEST_CLOCK_SYMBOL "GlimmeraxTestClockMs"
