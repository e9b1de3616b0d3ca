// Shuffles over the process-wide random generator, making exactly the documented draws.
#pragma once

#include <vector>

#include "platform/system/StringList.h"

// Fisher-Yates: for I from Count - 1 down to 1 exchange I with a draw below I + 1.
void ShuffleStrings(TStringList& List);
// Fills V[0..Last] with Base + I and shuffles them into one single cycle.
void MakeShuffledVector(std::vector<int32_t>& V, int32_t Base, uint16_t Last);
// Last is the highest index of V taken as an unsigned 16-bit number.
void MakeShuffledVectorAll(std::vector<int32_t>& V, int32_t Base);
// Sattolo: for I from Last down to 1 exchange I with a draw below I.
void ShuffleIntArray(std::vector<int32_t>& V, uint16_t Last);
