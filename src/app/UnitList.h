// The program's units with start-up and end work, in start-up order, and the two runs over
// them. The process-wide objects of the units live from InitializeUnits to FinalizeUnits, so
// that a test can start up and tear down again in one process. Includes only Types.h.
#pragma once

#include <cstddef>

#include "platform/system/Types.h"

struct TUnitEntry {
    const char16_t* Name;
    void (*Initialization)();
    void (*Finalization)();
};

// The list itself, in start-up order.
extern const TUnitEntry ProgramUnits[];
extern const size_t ProgramUnitCount;

// Runs the initializations in order. When one raises, the units begun so far, the failing one
// included, are finalized in reverse order and the exception passes on.
void InitializeUnits();
// Finalizes, last first, every unit whose initialization began. A finalization that raises
// does not keep the others from running; the first such exception passes on at the end.
void FinalizeUnits();
