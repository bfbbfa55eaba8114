// kirvo-import: best-track history into storm files, one file per storm. Its parts: what a run
// is asked and did, the history import, the update of existing files and the command line.
#pragma once

#include "import/historyimport.h"
#include "import/importcommand.h"
#include "import/importoptions.h"
#include "import/stormupdate.h"
