#pragma once

// Whether a Shift key is held down now, which makes a row tick a range.
bool shiftSelectionPressed();
