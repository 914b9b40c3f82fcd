#pragma once

#include <QDialog>

#include "domain/health/health_service.h"

// Why the overview scores the computer as it does: each factor with its value,
// state, share of the score, explanation and recommendation.
class HealthDetailsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit HealthDetailsDialog(const HealthAssessment& assessment, QWidget* parent = nullptr);
};
