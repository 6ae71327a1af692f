/*
 * Wraps a rotary slider and a name label into one knob widget, with all three using one
 * look-and-feel instance that the widget owns. The slider and the label forward their mouse events
 * to this component, so a pointer anywhere over the widget drives the swap between the name and
 * the value box. The same events open an optional right-click menu. The slider recreates its value
 * box whenever its text-box style changes, so after each layout the box is found again and
 * restyled.
 */
#include "editor/widgets/LabeledSlider.h"

LabeledSlider::LabeledSlider (const juce::String& name)
{
    setName (name);
    setRepaintsOnMouseActivity (true);

    // Passing true for nested children means that presses on the slider's own text box also reach
    // mouseEnter, mouseExit and mouseDown here.
    slider.addMouseListener (this, true);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, slider.getTextBoxWidth(), slider.getTextBoxHeight());
    addAndMakeVisible (slider);
    slider.setName (name + "Slider");
    slider.setLookAndFeel (&lookAndFeel);

    label.addMouseListener (this, true);
    label.setFont (juce::Font (11.0f, juce::Font::plain));
    label.setText (name, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);
    label.setLookAndFeel (&lookAndFeel);

    styleValueBox();
}

// Every listener and look-and-feel pointer set up in the constructor, or later by styleValueBox,
// is detached here.
LabeledSlider::~LabeledSlider()
{
    slider.removeMouseListener (this);
    label.removeMouseListener (this);
    if (auto* box = getValueBox())
        box->setLookAndFeel (nullptr);
    label.setLookAndFeel (nullptr);
    slider.setLookAndFeel (nullptr);
}

// Takes the first Label among the slider's children, which is its text box; it returns null when
// the slider has no text box.
juce::Label* LabeledSlider::getValueBox() const
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box;
    return nullptr;
}

// The slider rebuilds its value box whenever its text-box style changes, so the
// styling is reapplied after every such change. The name label covers the box
// whenever the value is not shown.
void LabeledSlider::styleValueBox()
{
    if (auto* box = getValueBox())
    {
        box->setLookAndFeel (&lookAndFeel);
        box->setFont (juce::Font (11.0f, juce::Font::plain));
        box->setVisible (valueShown);
    }
}

void LabeledSlider::setTooltips (const juce::String& text)
{
    setTooltip (text);
    slider.setTooltip (text);
}

// Each colour is read back from this widget's own look-and-feel and then rotated, so two calls of
// 0.1 leave it turned by 0.2. Other widgets keep their colours.
void LabeledSlider::setHueShift (float shift)
{
    for (auto id : { (int) juce::Label::outlineColourId, (int) juce::Slider::rotarySliderOutlineColourId,
                     (int) juce::Slider::rotarySliderFillColourId, (int) juce::Slider::thumbColourId,
                     (int) juce::Slider::backgroundColourId, (int) juce::Slider::trackColourId })
        lookAndFeel.setColour (id, lookAndFeel.findColour (id).withRotatedHue (shift));

    repaint();
}

void LabeledSlider::addPopupMenuItem (const juce::String& text, std::function<void()> action)
{
    // The menu may outlive this widget (and the panel behind the action) while it is open.
    juce::Component::SafePointer<LabeledSlider> safeThis (this);
    popupMenu.addItem (text, true, false, [safeThis, itemAction = std::move (action)] {
        if (safeThis != nullptr && itemAction != nullptr)
            itemAction();
    });
}

bool LabeledSlider::wantsPopupMenu (const juce::ModifierKeys& mods) const
{
    // A menu that is empty, or that holds only separators, is not opened.
    if (! mods.isRightButtonDown() || ! popupMenuEnabled)
        return false;

    for (juce::PopupMenu::MenuItemIterator it (popupMenu); it.next();)
        if (! it.getItem().isSeparator)
            return true;

    return false;
}

void LabeledSlider::mouseEnter (const juce::MouseEvent&)
{
    // Entering the widget again while the value already shows changes nothing.
    if (! valueShown)
        showValue (true);
}

void LabeledSlider::mouseExit (const juce::MouseEvent& e)
{
    // Moving between the knob, the value box and the label is not leaving.
    if (getScreenBounds().contains (e.getScreenPosition()))
        return;

    showValue (false);
}

// The value box and the name label share the same bounds, so exactly one of them is visible at a
// time.
void LabeledSlider::showValue (bool shouldShowValue)
{
    valueShown = shouldShowValue;
    if (auto* box = getValueBox())
        box->setVisible (shouldShowValue);
    label.setVisible (! shouldShowValue);
    repaint();
}

void LabeledSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! wantsPopupMenu (e.mods))
        return;

    // The menu is drawn with this widget's colours, including any hue shift.
    popupMenu.setLookAndFeel (&lookAndFeel);
    popupMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

void LabeledSlider::resized()
{
    slider.setBounds (getLocalBounds());
    // The box is two thirds of the width and 20 pixels tall, for example 59 pixels at a width of
    // 90. This call rebuilds the box, so it has to be restyled afterwards.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) (0.66 * getWidth()), 20);
    styleValueBox();

    // The name label is laid over the value box, so the name appears exactly where the value does.
    if (auto* box = getValueBox())
        label.setBounds (box->getBounds());
}
