// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panel as a person uses it: a row's unknown name becomes a
// slider from the button under the row, a value typed or slid redraws without
// parsing the row again, bad data is refused under the field and changes
// nothing, and Play steps the value on a clock, looping or bouncing.
#include "desktop/parameter_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "control/state_lines.h"
#include "desktop/function_row.h"
#include "desktop/graph_widget.h"
#include "desktop/main_window.h"
#include "graph/viewport.h"
#include "state/app_state.h"

namespace {

using Field = desktop::ParameterPanel::Field;

void Enter(desktop::ParameterPanel& panel, int row, Field field, const QString& text) {
    panel.FieldOf(row, field)->setText(text);
    panel.Commit(row, field);
}

TEST(ParameterPanelWindow, AddSliderTakesTheRowAndAValueRedrawsWithoutAParse) {
    AppStateRec doc;
    for (auto& slot : doc.Slots) slot.type = Cartesian;
    ApplyPreset(doc.ViewWindow, PresetStandard);
    desktop::MainWindow window(doc);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ShowLoaded(SettingsLoaded{});
    desktop::FunctionRow& row = *window.Row(0);
    row.Editor()->selectAll();
    QTest::keyClicks(row.Editor(), QStringLiteral("a*sin(x)"));
    ASSERT_NE(row.AddSliderButton(), nullptr);
    EXPECT_TRUE(row.AddSliderButton()->isVisible());
    EXPECT_EQ(row.AddSliderButton()->text(), QStringLiteral("Add slider a"));
    EXPECT_FALSE(row.Message().empty());  // the rejection itself is still said

    row.AddSliderButton()->click();
    ASSERT_NE(FindParameter(doc.parameters, L"a"), nullptr);
    EXPECT_TRUE(row.Message().empty());
    EXPECT_FALSE(row.AddSliderButton()->isVisible());
    desktop::ParameterPanel& panel = *window.Parameters();
    ASSERT_EQ(panel.RowCount(), 1);
    QTest::qWait(desktop::MainWindow::kRedrawDelayMs + 100);
    const QImage before = window.Graph()->Picture();
    const void* compiled = doc.Slots[0].tree;

    Enter(panel, 0, Field::Value, QStringLiteral("3"));
    EXPECT_EQ(FindParameter(doc.parameters, L"a")->value, 3);
    EXPECT_FALSE(window.RedrawPending());    // no pause: drawn at once
    EXPECT_EQ(doc.Slots[0].tree, compiled);  // and not parsed again
    EXPECT_NE(window.Graph()->Picture(), before);
    // A slider tick: the value on the parameter's steps.
    panel.SliderOf(0)->setValue(750);
    EXPECT_DOUBLE_EQ(FindParameter(doc.parameters, L"a")->value, 5);
    EXPECT_EQ(panel.FieldOf(0, Field::Value)->text(), QStringLiteral("5"));

    bool sawParam = false;
    for (const std::wstring& line : window.StateLines())
        if (line.rfind(L"state: param=a ", 0) == 0) {
            sawParam = true;
            EXPECT_NE(line.find(L"value=5 "), std::wstring::npos) << line;
            EXPECT_NE(line.find(L"playing=0"), std::wstring::npos) << line;
        }
    EXPECT_TRUE(sawParam);
    panel.Play(0);
    for (const std::wstring& line : window.StateLines())
        if (line.rfind(L"state: param=a ", 0) == 0)
            EXPECT_NE(line.find(L"playing=1"), std::wstring::npos) << line;
    panel.Pause();
}

class ParameterPanelAlone : public ::testing::Test {
protected:
    AppStateRec doc;
    control::ParameterController params{doc};
    std::unique_ptr<desktop::ParameterPanel> panel;
    double now = 0;

    void SetUp() override {
        ASSERT_EQ(params.Add(L"k"), ParameterProblem::None);
        ASSERT_EQ(params.Replace({L"k", 0.5, 0, 1, 0.25}), ParameterProblem::None);
        panel = std::make_unique<desktop::ParameterPanel>(params);
        panel->clock = [this] { return now; };
    }
    double Value() const { return FindParameter(doc.parameters, L"k")->value; }
};

TEST_F(ParameterPanelAlone, BadDataIsRefusedWithTheModelsMessageAndChangesNothing) {
    struct Case {
        Field field;
        const char* text;
        ParameterProblem problem;
    };
    const Case cases[] = {
        {Field::Min, "1", ParameterProblem::RangeOrder},
        {Field::Max, "-3", ParameterProblem::RangeOrder},
        {Field::Step, "0", ParameterProblem::StepNotPositive},
        {Field::Step, "-0.5", ParameterProblem::StepNotPositive},
        {Field::Value, "1.5", ParameterProblem::OutsideRange},
        {Field::Min, "0.75", ParameterProblem::OutsideRange},  // the value would lie outside
        {Field::Value, "inf", ParameterProblem::NotFinite},
        {Field::Max, "nan", ParameterProblem::NotFinite},
    };
    const std::vector<Parameter> kept = doc.parameters;
    int redraws = 0;
    panel->onValueChanged = [&](bool) { ++redraws; };
    for (const Case& c : cases) {
        Enter(*panel, 0, c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(doc.parameters, kept) << c.text;
        EXPECT_EQ(panel->MessageOf(0), ParameterMessage(c.problem, L"k")) << c.text;
    }
    Enter(*panel, 0, Field::Value, QStringLiteral("two"));
    EXPECT_EQ(doc.parameters, kept);
    EXPECT_FALSE(panel->MessageOf(0).empty());
    EXPECT_EQ(redraws, 0);
    // A good value afterwards is taken and clears the message.
    Enter(*panel, 0, Field::Max, QStringLiteral("2"));
    EXPECT_EQ(FindParameter(doc.parameters, L"k")->max, 2);
    EXPECT_TRUE(panel->MessageOf(0).empty());
    EXPECT_EQ(redraws, 1);
}

TEST_F(ParameterPanelAlone, PlayStepsOnTheClockLoopingOrBouncing) {
    struct Case {
        int mode;  // the selector's entry: 0 loop, 1 bounce
        std::vector<double> values;
    };
    const Case cases[] = {
        {0, {0.75, 1, 0, 0.25, 0.5}},
        {1, {0.75, 1, 0.75, 0.5, 0.25, 0, 0.25}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(params.Set(L"k", 0.5), ParameterProblem::None);
        panel->Mode()->setCurrentIndex(c.mode);
        panel->Speed()->setValue(4);  // a step each quarter second
        panel->Play(0);
        EXPECT_EQ(panel->PlayButtonOf(0)->text(), QStringLiteral("Pause"));
        now += 0.1;
        panel->Tick();
        EXPECT_EQ(Value(), 0.5);  // not yet due
        std::vector<double> seen;
        for (size_t i = 0; i < c.values.size(); ++i) {
            now += 0.25;
            panel->Tick();
            seen.push_back(Value());
        }
        EXPECT_EQ(seen, c.values) << c.mode;
        panel->Pause();
        EXPECT_EQ(panel->PlayButtonOf(0)->text(), QStringLiteral("Play"));
        // Paused, the clock moves nothing: the value shown is the one kept.
        const double kept = Value();
        now += 5;
        panel->Tick();
        EXPECT_EQ(Value(), kept);
        EXPECT_EQ(panel->FieldOf(0, Field::Value)->text(), QString::number(kept, 'g', 15));
    }
}

TEST_F(ParameterPanelAlone, StepsDueTogetherAreAllTaken) {
    panel->Speed()->setValue(4);
    panel->Play(0);
    now += 0.5;  // two steps due at once
    panel->Tick();
    EXPECT_EQ(Value(), 1);
}

}  // namespace
