#pragma once

#include <QWidget>

class QVariantAnimation;

// An entrance animation that plays once, when the widget is first shown: over
// 420 ms (ease-out cubic) the child fades in while rising from the slide
// distance below its place into it.
class ZReveal : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kDurationMilliseconds = 420;
    static constexpr int kSlideDistance = 12;

    explicit ZReveal(QWidget* child, int slideDistance = kSlideDistance, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    bool isPlaying() const;
    bool hasPlayed() const { return started_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* child_;
    int slideDistance_;
    bool started_ = false;
    QVariantAnimation* animation_;
};
