#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "domain/applications/application_records.h"
#include "ui/components/composed_text.h"

class AppText;
class BusySpinner;
class MaterialIconView;
class QLabel;
class QVBoxLayout;

// A title that shows or hides its content; closed at first. The title wraps
// between words, so it is whole at any width.
class FoldingSection : public QWidget {
    Q_OBJECT

  public:
    FoldingSection(QWidget* content, QWidget* parent = nullptr);

    // An invalid COLOUR keeps the theme's text colour.
    void setTitle(const ComposedText& title, const QColor& colour = QColor());
    QWidget* content() const { return content_; }
    bool isOpen() const;
    void setOpen(bool open);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    MaterialIconView* arrow_;
    AppText* title_;
    QWidget* content_;
};

// The impact analysis of a plan in a box tinted by its risk: its status, the
// bridge's summary and the evidence, blocking conditions first.
class ImpactAnalysisBox : public QWidget {
    Q_OBJECT

  public:
    explicit ImpactAnalysisBox(QWidget* parent = nullptr);

    void showAnalysis(const ApplicationImpactAnalysis& analysis);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
    MaterialIconView* symbol_;
    AppText* status_;
    AppText* summary_;
    FoldingSection* evidence_;
    QVBoxLayout* evidenceList_;
    QList<ApplicationDependencyEvidence> shownEvidence_;
};

// The bridge's conditions of a safe removal, folded.
class WarningsSection : public FoldingSection {
    Q_OBJECT

  public:
    explicit WarningsSection(QWidget* parent = nullptr);

    void showWarnings(const QStringList& warnings);

  private:
    QVBoxLayout* lines_;
    QStringList shownWarnings_;
};

// The code signature of the selected application: its verdict and, folded,
// the technical evidence.
class SignatureSection : public QWidget {
    Q_OBJECT

  public:
    explicit SignatureSection(QWidget* parent = nullptr);

    void showSignature(const std::optional<ApplicationSignature>& signature, bool loading);

  private:
    MaterialIconView* verified_;
    BusySpinner* spinner_;
    AppText* missing_;
    AppText* label_;
    std::optional<ApplicationSignature> signature_;
    QLabel* evidence_;
    FoldingSection* evidenceSection_;
};
