#pragma once

class KalvorRavirov;

// The keys that act on the page shown in SHELL, wherever the focus is in its
// window: Ctrl+F moves to the page's search field, F5 and Ctrl+R refresh the
// page, and Delete, in a list, runs the page's delete action for the rows
// chosen there (through its confirmation, as a click would).
void installShellShortcuts(KalvorRavirov& shell);
