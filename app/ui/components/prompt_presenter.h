#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "ui/components/composed_text.h"

class QWidget;

// A modal question or notice: a title, a text and one or two buttons.
struct PromptRequest {
    QString title;
    ComposedText text;
    // Empty for a notice with the accept button alone.
    QString cancelLabel;
    QString acceptLabel;
    // Material icon name of the accept button; empty for none.
    QString acceptIcon;
    // The title and the labels are already in the reader's language (a text
    // another program handed over): shown as they are instead of translated.
    bool alreadyTranslated = false;
};

// Shows the dialogs of pages and dialogs. Injectable, so tests answer
// them without a person.
class PromptPresenter {
  public:
    virtual ~PromptPresenter() = default;

    // A modal dialog over CONTEXT's window; true only when the accept button was
    // pressed (closing it any other way answers false).
    virtual QCoro::Task<bool> ask(QWidget* context, PromptRequest request) const = 0;
};

// The dialog the running application shows for REQUEST, window-modal over
// CONTEXT's window (screenshots build it alone).
class QDialog;
QDialog* promptDialog(QWidget* context, const PromptRequest& request);

// The presenter of the running application: Qt dialogs.
const PromptPresenter& modalPrompts();

// True while VIEW exists and is shown: the condition for touching it after a wait.
bool isViewShown(const QWidget* view);
