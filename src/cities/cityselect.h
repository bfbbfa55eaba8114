// Main-menu choice "Change Track-to City": the city list of kirvocty.dat and the form of the
// user's own city, entry 20.
#pragma once

#include "model/cityfile.h"
#include "app/program.h"

namespace kirvo {

// Lets the user pick the track-to city from the city file; the choice is saved at once.
void selectTrackToCity(Program& program);

// The "Your City's Data" form over entry 20 of the working copy. Accepted, it changes the entry
// and rewrites the city file; abandoned with Esc, the entry keeps what the file held.
void editOwnCity(Program& program, CityTable& cities);

}  // namespace kirvo
