// The program's unit list and the runs over it.
// Includes UnitList.h and the headers of the listed units.
#include "app/UnitList.h"

#include <exception>

#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "display/KX7Cursor.h"
#include "imaging/KX7Lib.h"
#include "music/Music.h"

const TUnitEntry ProgramUnits[] = {
    {u"KX7Lib", KX7LibInitialization, KX7LibFinalization},
    {u"KX7Cursor", KX7CursorInitialization, KX7CursorFinalization},
    // The preferences file is found through the folders, and its keys may move them again;
    // the start time is taken once the preferences are read.
    {u"Paths", InitializePaths, FinalizePaths},
    {u"Music", InitializeMusic, FinalizeMusic},
    {u"Prefs", InitializePrefs, FinalizePrefs},
    {u"Main", InitializeMain, FinalizeMain},
};
const size_t ProgramUnitCount = sizeof ProgramUnits / sizeof ProgramUnits[0];

namespace {
size_t UnitsBegun = 0;
}

void InitializeUnits() {
    while (UnitsBegun < ProgramUnitCount) {
        const TUnitEntry& unit = ProgramUnits[UnitsBegun++];
        try {
            if (unit.Initialization)
                unit.Initialization();
        } catch (...) {
            std::exception_ptr failure = std::current_exception();
            try {
                FinalizeUnits();
            } catch (...) {
                // The failure that ended the start-up is the one to report.
            }
            std::rethrow_exception(failure);
        }
    }
}

void FinalizeUnits() {
    std::exception_ptr first;
    while (UnitsBegun > 0) {
        const TUnitEntry& unit = ProgramUnits[--UnitsBegun];
        try {
            if (unit.Finalization)
                unit.Finalization();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}
