#pragma once

class QListView;

// A list view that draws its rows through its delegate only as they come into
// view: no frame, no item selection, one scroll direction, no background, rows
// of one height.
void setUpLazyList(QListView* list);
