// CLevelEditor: selection, drags and nudges of play-field objects, their undo stack, and the
// editor's controls on the play field.
#include "src/Screens/Level/Editor/LevelEditor.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/GUI/Text/TextEntity.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/ORB.h"
#include "src/GameObject/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// π / 180; each turn button rotates by one degree, and a rotate drag turns one degree per screen
// unit.
constexpr float RadiansPerDegree = 0.017453292f;
// Held down, this key makes UndoKey undo and ResetKey reset in Update.
constexpr int ControlKey = 0x11;
constexpr int UndoKey = 'Z';
constexpr int ResetKey = 'R';

const char* const PictureFolder = "data/Texture/Editor/";
const char* const FieldBackdrop = "data/Texture/Common/area.png";
const char* const FieldFont = "SystemFont";
// The fields' rows are closer than the font's lines.
constexpr float FieldTextScale = 0.8f;
// Tint given to the animation of each field's backdrop.
constexpr std::uint32_t FieldBackdropColor = 0x01FFFFFF;

// The panel's place at start and the handles' distance above an object's top edge.
constexpr float PanelX = 880.0f;
constexpr float PanelY = 80.0f;
constexpr float RotatorGap = 16.0f;
// The controls lie this far above the highest object of the level, the panel above the handles
// and its buttons and fields above the panel.
constexpr float ControlDepth = 1000.0f;

// The buttons on the panel, with their places from the panel's centre.
struct SPanelButton
{
    // Name of the control object; the "ed_bttn_" prefix is what makes OnMouseDown send a press to
    // OnButtonDown.
    const char* name;
    // File name looked up under PictureFolder.
    const char* picture;
    float dx, dy;
};

// Each entry becomes a control at PanelX + dx, PanelY + dy and a panel member, so that MovePanel
// keeps the offset; the left button, for one, starts at 795, 106.
const SPanelButton PanelButtons[] = {
    {"ed_bttn_left", "minus_x.png", -85, 26},
    {"ed_bttn_up", "minus_y.png", -51, 26},
    {"ed_bttn_right", "plus_x.png", -17, 26},
    {"ed_bttn_down", "plus_y.png", 17, 26},
    {"ed_bttn_push", "plus_z.png", 51, 26},
    {"ed_bttn_pop", "minus_z.png", 85, 26},
    {"ed_bttn_clock", "plus_a.png", -51, 60},
    {"ed_bttn_counterclock", "minus_a.png", -17, 60},
    {"ed_bttn_save", "save.png", 17, 60},
    {"ed_bttn_reset", "reset.png", 51, 60},
};

// What a button does to the selected object: a step on the screen, in depth or in angle.
struct SNudge
{
    const char* button;
    float moveX, moveY, moveZ, turn;
};

// The names match PanelButtons; save and reset have no nudge and are handled apart in
// OnButtonDown. A step is one screen unit, one depth unit or one degree.
const SNudge Nudges[] = {
    {"ed_bttn_left", -1, 0, 0, 0},
    {"ed_bttn_up", 0, -1, 0, 0},
    {"ed_bttn_right", 1, 0, 0, 0},
    {"ed_bttn_down", 0, 1, 0, 0},
    {"ed_bttn_push", 0, 0, 1, 0},
    {"ed_bttn_pop", 0, 0, -1, 0},
    {"ed_bttn_clock", 0, 0, 0, RadiansPerDegree},
    {"ed_bttn_counterclock", 0, 0, 0, -RadiansPerDegree},
};
const char* const SaveButton = "ed_bttn_save";
const char* const ResetButton = "ed_bttn_reset";

// Holds the one editor that Open keeps; GetCurrent reports it only while this reference is live.
ZemtaFramework::CEntityRef<CLevelEditor>& CurrentEditor()
{
    static ZemtaFramework::CEntityRef<CLevelEditor> editor;
    return editor;
}

ORB* EngineCore()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    return engine ? engine->GetORB() : nullptr;
}

bool CheatsEnabled()
{
    ORB* orb = EngineCore();
    // No engine means no cheats; otherwise the System section's CheatsEnabled value decides, with
    // 0 when it is absent.
    return orb && orb->Ini_GetInt("System", "CheatsEnabled", 0) != 0;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from index 0 can only match at the start.
    return text.rfind(prefix, 0) == 0;
}

// A whole number as text. Scripts may have put an object anywhere: a value that no int holds is
// still shown, where a cast would be undefined.
std::string WholeNumber(float value)
{
    char text[64];
    // Adding zero turns a negative zero into zero, so that nothing shows "-0".
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value) + 0.0);
    return text;
}

void SetText(const ZemtaFramework::CEntityRef<Brackwen::CTextEntity>& field, const std::string& text)
{
    // These helpers do nothing when the reference yields null, so a control the level has deleted
    // does not stop a refresh.
    if (Brackwen::CTextEntity* entity = field.Get())
        entity->SetText(text);
}

void ShowControl(const ZemtaFramework::CEntityRef<CGameObject>& control, bool show)
{
    if (CGameObject* object = control.Get())
    {
        if (show)
            object->Show();
        else
            object->Hide();
    }
}

void PlaceControl(const ZemtaFramework::CEntityRef<CGameObject>& control, float x, float y)
{
    if (CGameObject* object = control.Get())
        object->SetScrXY(x, y);
}

} // namespace

// Returns null when cheats are off or no live play field is given; the same field's open editor is
// handed back, while an editor open on another field is closed first.
CLevelEditor* CLevelEditor::Open(CPlayField* playField)
{
    if (!CheatsEnabled())
    {
        ConsolePrint("The level editor needs cheats: set CheatsEnabled=1 in [System] of app.ini.");
        return nullptr;
    }
    if (!playField || !playField->IsAlive())
    {
        ConsolePrint("The level editor needs a level: no play field is loaded.");
        return nullptr;
    }
    if (CLevelEditor* open = GetCurrent())
    {
        if (open->m_playField.Get() == playField)
            return open;
        open->Close();
    }
    auto* editor = new CLevelEditor(*playField);
    CurrentEditor().Reset(editor);
    return editor;
}

bool CLevelEditor::CloseCurrent()
{
    CLevelEditor* open = GetCurrent();
    if (!open)
        return false;
    open->Close();
    return true;
}

CLevelEditor* CLevelEditor::GetCurrent()
{
    return CurrentEditor().IsLive() ? CurrentEditor().Get() : nullptr;
}

// The editor adds itself to the current entity manager and stops the play field only if it was
// running, noting this so that Close resumes only what the editor paused.
CLevelEditor::CLevelEditor(CPlayField& playField) : m_playField(&playField)
{
    SetName("level_editor");
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->AddEntity(this);
    // Below the level screen, so that it pauses and goes with the level.
    if (playField.GetParent())
        AttachTo(playField.GetParent());
    if (!playField.IsPaused())
    {
        playField.Stop();
        m_stoppedPlayField = true;
    }
    // CreateControls needs m_playField set; Refresh then hides the handles, since nothing is
    // selected yet.
    CreateControls();
    Refresh();
}

void CLevelEditor::CreateControls()
{
    CPlayField& field = *m_playField.Get();
    // A negative highest z counts as 0; with a highest object at z 12, the handles lie at 1012,
    // the panel at 1013 and its buttons and fields at 1014.
    const float depth = std::max(field.GetMaxObjectZ(), 0.0f) + ControlDepth;

    // The four corner sizers are ed_sizer_0 to ed_sizer_3; PlaceHandles puts them at top left, top
    // right, bottom right and bottom left.
    for (int i = 0; i < 4; ++i)
        m_sizers[i].Reset(CreateControl("ed_sizer_" + std::to_string(i), "rect.png", 0, 0, depth));
    m_mover.Reset(CreateControl("ed_mover", "move.png", 0, 0, depth));
    m_rotator.Reset(CreateControl("ed_rotator", "rotator.png", 0, 0, depth));

    m_panel.Reset(CreateControl("ed_control_base", "glass.png", PanelX, PanelY, depth + 1));
    // A control that failed to be made is left off the panel, so MovePanel never meets a null
    // member.
    const auto addToPanel = [&](CGameObject* control, float dx, float dy) {
        if (control)
            m_panelMembers.push_back({control, dx, dy});
    };
    for (const SPanelButton& button : PanelButtons)
        addToPanel(CreateControl(button.name, button.picture, PanelX + button.dx, PanelY + button.dy, depth + 2),
                   button.dx, button.dy);

    // The name field's backdrop is 2.15 times as wide as the number fields.
    CreateField("object_name", 0, -52, depth + 2, 2.15f, m_nameField);
    CreateField("object_x", -57, -30, depth + 2, 1.0f, m_xField);
    CreateField("object_y", 57, -30, depth + 2, 1.0f, m_yField);
    CreateField("object_z", -57, -8, depth + 2, 1.0f, m_zField);
    CreateField("object_a", 57, -8, depth + 2, 1.0f, m_angleField);
}

CGameObject* CLevelEditor::CreateControl(const std::string& name, const std::string& picture, float x, float y,
                                         float z)
{
    Brackwen::CAnimation* animation = Brackwen::CreateAnimationByTextureName(PictureFolder + picture);
    // Every control's name starts with "ed_", which is how OnMouseDown tells controls from level
    // objects; a null result leaves the control out of m_controls.
    CGameObject* control = m_playField->CreateObject(name, animation, x, y, z, 0, 1, 1);
    if (control)
        m_controls.emplace_back(control);
    return control;
}

void CLevelEditor::CreateField(const std::string& name, float dx, float dy, float z, float widthScale,
                               ZemtaFramework::CEntityRef<Brackwen::CTextEntity>& text)
{
    // The backdrop is the object the level sees; the text entity rides on it and is reached
    // through the reference passed in.
    const std::string backdropName = "ed_" + name + "_area";
    CGameObject* backdrop =
        m_playField->CreateObject(backdropName, Brackwen::CreateAnimationByTextureName(FieldBackdrop), PanelX + dx,
                                  PanelY + dy, z, 0, widthScale, 1);
    if (!backdrop)
        return;
    m_controls.emplace_back(backdrop);
    m_panelMembers.push_back({backdrop, dx, dy});
    backdrop->GetAnimation()->SetColor(FieldBackdropColor);
    // Close lifts this with DoNotIgnoreOnTestPoint before deleting the backdrop.
    m_playField->IgnoreOnTestPoint(backdropName);

    Brackwen::CTextEntity* entity = Brackwen::CreateTextEntityWOLocalization(FieldFont, "");
    entity->SetName(name);
    entity->AttachTo(backdrop);
    // One depth unit above the backdrop it is attached to.
    entity->SetZ(1);
    entity->SetScale(FieldTextScale);
    // The backdrop is stretched to the field's width; the text keeps its own proportions.
    entity->SetScaleX(1.0f / widthScale);
    text.Reset(entity);
}

void CLevelEditor::Close()
{
    // A second Close, or a Close after the editor was destroyed, does nothing.
    if (!IsAlive())
        return;
    if (CPlayField* field = m_playField.Get())
    {
        for (const auto& control : m_controls)
        {
            CGameObject* object = control.Get();
            // A level may have taken the name over since; only the editor's own object goes.
            if (!object || field->GetObject(object->GetName()) != object)
                continue;
            const std::string name = object->GetName();
            field->DoNotIgnoreOnTestPoint(name);
            field->DeleteObject(name);
        }
        if (m_stoppedPlayField)
            field->Go();
    }
    // Emptied even when the play field is gone, since the level took the controls with it.
    m_controls.clear();
    Destroy();
}

// Each frame it re-checks the level, drops a dead selection, handles the mouse press, move and
// release in that order, then the wheel and the control keys, and refreshes last.
void CLevelEditor::Update(float /*dt*/)
{
    CPlayField* field = m_playField.Get();
    if (!field || !field->IsAlive())
    {
        // The level went away and took the controls with it.
        Destroy();
        return;
    }
    // The level screen lets its play field run again when it is activated.
    if (!field->IsPaused())
    {
        field->Stop();
        m_stoppedPlayField = true;
    }
    // The reference still names an object but it is no longer live: the level deleted the
    // selection.
    if (m_selected.Get() && !m_selected.IsLive())
        Select(nullptr);

    if (ORB* orb = EngineCore())
    {
        orbVector mouse;
        orb->Input_GetMousePos(&mouse.x, &mouse.y);
        // The press is handled before the move, so a drag starting this frame already follows the
        // mouse.
        if (orb->Input_KeyDown(ORBK_LBUTTON))
            OnMouseDown(mouse);
        if (m_dragMode != EDragMode::None)
            OnMouseMove(mouse);
        // A release outside the window arrives as no event at all; the button's state tells.
        if (orb->Input_KeyUp(ORBK_LBUTTON) || !orb->Input_GetKeyState(ORBK_LBUTTON))
            OnMouseUp();

        // Each wheel notch moves the selection one depth unit; while the undo step stays open,
        // further turns add no new records.
        if (const int wheel = orb->Input_GetMouseWheel())
        {
            if (CGameObject* selected = GetSelected())
            {
                OpenUndoStep();
                selected->SetZ(selected->GetZ() + static_cast<float>(wheel));
            }
        }
        if (orb->Input_GetKeyState(ControlKey))
        {
            if (orb->Input_KeyDown(UndoKey))
                Undo();
            if (orb->Input_KeyDown(ResetKey))
                Reset();
        }
    }
    Refresh();
}

void CLevelEditor::OnMouseDown(const orbVector& point)
{
    CPlayField* field = m_playField.Get();
    // Clicks that hit nothing keep the current selection.
    CGameObject* hit = field ? field->FindObjectByPos(point) : nullptr;
    if (!hit)
        return;
    const std::string& name = hit->GetName();
    // Any object without the "ed_" prefix belongs to the level and becomes the selection.
    if (!StartsWith(name, "ed_"))
    {
        Select(hit);
        return;
    }
    if (hit == m_panel.Get())
    {
        m_dragMode = EDragMode::MovePanel;
        // Keeping the press offset from the panel's centre stops the panel from jumping under the
        // mouse.
        m_pressOffset = point - orbVector(hit->GetScrX(), hit->GetScrY());
        m_lastDragPoint = point;
        return;
    }
    if (StartsWith(name, "ed_bttn_"))
    {
        OnButtonDown(name);
        return;
    }

    // Handles act only on a selection.
    CGameObject* selected = GetSelected();
    if (!selected)
        return;
    EDragMode mode = EDragMode::None;
    if (hit == m_mover.Get())
        mode = EDragMode::Move;
    else if (hit == m_rotator.Get())
        mode = EDragMode::Rotate;
    for (const auto& sizer : m_sizers)
        if (hit == sizer.Get())
            mode = EDragMode::Scale;
    if (mode == EDragMode::None)
        return;
    m_dragMode = mode;
    // The drag works from these press values each frame rather than adding up small steps.
    m_pressOffset = point - orbVector(selected->GetScrX(), selected->GetScrY());
    m_pressScaleX = selected->GetScrScaleX();
    m_pressScaleY = selected->GetScrScaleY();
    m_pressAngle = selected->GetScrAngle();
    m_lastDragPoint = point;
}

void CLevelEditor::OnMouseMove(const orbVector& point)
{
    // An unmoved mouse changes nothing, so merely holding a handle opens no undo step.
    if (m_dragMode == EDragMode::None || (point.x == m_lastDragPoint.x && point.y == m_lastDragPoint.y))
        return;
    m_lastDragPoint = point;
    if (m_dragMode == EDragMode::MovePanel)
    {
        MovePanel(point.x - m_pressOffset.x, point.y - m_pressOffset.y);
        return;
    }
    CGameObject* selected = GetSelected();
    // The selection vanished mid-drag: the drag ends.
    if (!selected)
    {
        m_dragMode = EDragMode::None;
        return;
    }

    // Only the first change of a step records the object's state; later moves in the same drag add
    // nothing.
    OpenUndoStep();
    switch (m_dragMode)
    {
    case EDragMode::Move:
        selected->SetScrXY(point.x - m_pressOffset.x, point.y - m_pressOffset.y);
        break;
    case EDragMode::Scale:
        // An axis pressed on the object's own centre line has no ratio and keeps its scale.
        if (m_pressOffset.x != 0.0f)
            selected->SetScrScaleX(m_pressScaleX * (point.x - selected->GetScrX()) / m_pressOffset.x);
        if (m_pressOffset.y != 0.0f)
            selected->SetScrScaleY(m_pressScaleY * (point.y - selected->GetScrY()) / m_pressOffset.y);
        break;
    case EDragMode::Rotate:
        // Dragging 45 units right of the object's centre gives the press angle plus 45 degrees.
        selected->SetScrAngle(m_pressAngle + (point.x - selected->GetScrX()) * RadiansPerDegree);
        break;
    default:
        break;
    }
    Refresh();
}

void CLevelEditor::OnMouseUp()
{
    m_dragMode = EDragMode::None;
}

void CLevelEditor::OnButtonDown(const std::string& buttonName)
{
    CGameObject* selected = GetSelected();
    if (!selected)
        return;
    // Saving does nothing further: it neither keeps the changes from a later reset nor ends the
    // open undo step.
    if (buttonName == SaveButton)
        return;
    if (buttonName == ResetButton)
    {
        Reset();
        return;
    }
    // A nudge applies all four steps; the zero ones leave their values unchanged.
    for (const SNudge& nudge : Nudges)
    {
        if (buttonName != nudge.button)
            continue;
        OpenUndoStep();
        selected->SetScrXY(selected->GetScrX() + nudge.moveX, selected->GetScrY() + nudge.moveY);
        selected->SetZ(selected->GetZ() + nudge.moveZ);
        selected->SetScrAngle(selected->GetScrAngle() + nudge.turn);
        Refresh();
        return;
    }
}

void CLevelEditor::Undo()
{
    // Undo is refused mid-drag, so it cannot fight the drag's press values; each call takes back
    // one record.
    if (m_dragMode != EDragMode::None || m_undo.empty())
        return;
    const SUndoRecord record = m_undo.back();
    m_undo.pop_back();
    Restore(record);
    Refresh();
}

// Popping every record newest first leaves each object as its oldest kept record found it; records
// dropped for MaxUndoRecords are beyond reach.
void CLevelEditor::Reset()
{
    while (!m_undo.empty())
    {
        const SUndoRecord record = m_undo.back();
        m_undo.pop_back();
        Restore(record);
    }
    Refresh();
}

void CLevelEditor::Select(CGameObject* object)
{
    // Closing the step makes the first change to the new selection record its own state.
    m_undoStepOpen = false;
    m_dragMode = EDragMode::None;
    m_selected.Reset(object);
    Refresh();
}

void CLevelEditor::OpenUndoStep()
{
    CGameObject* selected = GetSelected();
    if (!selected || m_undoStepOpen)
        return;
    // The record holds screen position, scales, angle and depth.
    m_undo.push_back({selected, selected->GetScrX(), selected->GetScrY(), selected->GetScrScaleX(),
                      selected->GetScrScaleY(), selected->GetScrAngle(), selected->GetZ()});
    // Beyond MaxUndoRecords the oldest record goes first.
    if (m_undo.size() > MaxUndoRecords)
        m_undo.pop_front();
    m_undoStepOpen = true;
    // The changed object's name is kept in m_changedNames.
    m_changedNames.insert(selected->GetName());
}

void CLevelEditor::Restore(const SUndoRecord& record)
{
    // The step is over: a change after an undo is recorded anew, so that it can be undone too.
    m_undoStepOpen = false;
    CGameObject* object = record.object.Get();
    // A record for a deleted object is already popped and is simply dropped.
    if (!object || !object->IsAlive())
        return;
    object->SetScrXY(record.x, record.y);
    object->SetScrScaleX(record.scaleX);
    object->SetScrScaleY(record.scaleY);
    object->SetScrAngle(record.angle);
    // The record keeps the depth too: an undone z change would otherwise only use up a record.
    object->SetZ(record.z);
}

void CLevelEditor::Refresh()
{
    PlaceHandles();
    ShowFields();
}

void CLevelEditor::PlaceHandles()
{
    CGameObject* selected = GetSelected();
    for (const auto& sizer : m_sizers)
        ShowControl(sizer, selected != nullptr);
    ShowControl(m_mover, selected != nullptr);
    ShowControl(m_rotator, selected != nullptr);
    if (!selected)
        return;

    const Brackwen::CAnimation* animation = selected->GetAnimation();
    // Half extents use the absolute scale so that a flipped object keeps its handles outside it;
    // an animation 64 wide at scale -2 gives a half width of 64.
    const float halfWidth = animation ? animation->GetWidth() * std::fabs(selected->GetScrScaleX()) / 2.0f : 0.0f;
    const float halfHeight = animation ? animation->GetHeight() * std::fabs(selected->GetScrScaleY()) / 2.0f : 0.0f;
    const float x = selected->GetScrX();
    const float y = selected->GetScrY();
    PlaceControl(m_sizers[0], x - halfWidth, y - halfHeight);
    PlaceControl(m_sizers[1], x + halfWidth, y - halfHeight);
    PlaceControl(m_sizers[2], x + halfWidth, y + halfHeight);
    PlaceControl(m_sizers[3], x - halfWidth, y + halfHeight);
    PlaceControl(m_mover, x, y);
    PlaceControl(m_rotator, x, y - halfHeight - RotatorGap);
}

void CLevelEditor::ShowFields()
{
    CGameObject* selected = GetSelected();
    if (!selected)
    {
        SetText(m_nameField, "Editing..");
        // With no selection the number fields are blanked and the name field shows a placeholder.
        for (const auto* field : {&m_xField, &m_yField, &m_zField, &m_angleField})
            SetText(*field, "");
        return;
    }
    std::ostringstream z;
    z << selected->GetZ();
    SetText(m_nameField, selected->GetName());
    // Positions are cut toward zero (-3.7 shows -3), while the angle is floored in degrees (-0.5
    // degrees shows -1); the depth is shown as the stream writes it.
    SetText(m_xField, WholeNumber(std::trunc(selected->GetScrX())));
    SetText(m_yField, WholeNumber(std::trunc(selected->GetScrY())));
    SetText(m_zField, z.str());
    SetText(m_angleField, WholeNumber(std::floor(selected->GetScrAngle() / RadiansPerDegree)));
}

void CLevelEditor::MovePanel(float x, float y)
{
    // Each member keeps its offset from the panel's centre.
    PlaceControl(m_panel, x, y);
    for (const SPanelMember& member : m_panelMembers)
        PlaceControl(member.object, x + member.dx, y + member.dy);
}
