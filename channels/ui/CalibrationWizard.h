// The calibration wizard (title 5650): twelve steps that choose a channel, show its present
// correction, take the lower and upper point (the value the sensor delivers, read from the
// device, and the value it should read) and show the new correction line. It works on a
// CCalibrationSession; the caller stores the result on Finish.
#pragma once

#include "channels/CalibrationSession.h"

#include <QWizard>

class CCalibrationWizard : public QWizard
{
public:
    // Steps are the page ids 1..12.
    enum Step
    {
        StepChannel = 1,
        StepPrepareAll,
        StepSummaryOld,
        StepGraphOld,
        StepPrepareLower,
        StepChooseLower,
        StepSetLower,
        StepPrepareUpper,
        StepChooseUpper,
        StepSetUpper,
        StepSummaryNew,
        StepGraphNew,
    };

    CCalibrationWizard(const CChannelConfig& config, QWidget* parent);

    CCalibrationSession& Session() { return m_session; }

private:
    void ShowStep(int step);

    CCalibrationSession m_session;
};

// Runs the wizard on `config`. On Finish the chosen channel's new points are stored
// (SetCalibration), every calibration line is recomputed, the configuration is repaired and
// marked modified, and the result is true; Cancel leaves `config` untouched.
bool RunCalibrationWizard(CChannelConfig& config, QWidget* parent);
