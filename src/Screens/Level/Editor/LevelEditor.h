// CLevelEditor: places the objects of a play field with handles, nudge buttons and an undo stack.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"
#include "ZemtaFramework/Entity/EntityRef.h"
#include "ZemtaFramework/Listeners/ButtonListener.h"
#include "engine/Particles/orbVector.h"

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <vector>

class CGameObject;
class CPlayField;

namespace Brackwen {
class CTextEntity;
}

// Owned by the entity manager, to which its constructor hands it. Its controls are objects of
// the play field whose names begin with "ed_"; everything it keeps across frames (the play
// field, the selected object, the objects of its undo records, its controls) is held weakly,
// since the level and its scripts may delete any of them at any time.
//
// While the editor is open the play field is stopped, so that a click places an object instead
// of reaching the level's scripts (which would take a searched object as found).
class CLevelEditor : public ZemtaFramework::CEntity, public ZemtaFramework::CButtonListener
{
public:
    static constexpr std::size_t MaxUndoRecords = 200;

    enum class EDragMode
    {
        None = 0,
        Move = 1,
        Scale = 2,
        Rotate = 3,
        MovePanel = 4,
    };

    // Opens an editor on the play field unless cheats are off ([System] "CheatsEnabled" in
    // app.ini) or there is no live play field: then a console line says why and the result is
    // null. An editor already open on that play field is returned as it is; one open on another
    // play field is closed first.
    static CLevelEditor* Open(CPlayField* playField);
    // Closes the open editor; false when none is open.
    static bool CloseCurrent();
    // The open editor, or null.
    static CLevelEditor* GetCurrent();

    // Takes its controls off the play field, lets the play field run again and goes away.
    void Close();

    // The mouse, the wheel and the keys of this frame, then the handles and fields.
    void Update(float dt) override;
    // A press on one of the editor's buttons, by name; nothing without a selected object.
    void OnButtonDown(const std::string& buttonName) override;

    // A left press at the screen point: a control starts a drag or acts, another object is selected.
    void OnMouseDown(const orbVector& point);
    // The running drag follows the mouse.
    void OnMouseMove(const orbVector& point);
    void OnMouseUp();
    // Restores the newest record; nothing while a drag runs or without records.
    void Undo();
    // Restores every record, newest first: nothing marks a point to reset to, as saving does
    // nothing further.
    void Reset();

    CGameObject* GetSelected() const { return m_selected.Get(); }
    EDragMode GetDragMode() const { return m_dragMode; }
    std::size_t GetUndoDepth() const { return m_undo.size(); }
    // The names of the objects that any change of the editor touched.
    const std::set<std::string>& GetChangedNames() const { return m_changedNames; }

private:
    struct SUndoRecord
    {
        ZemtaFramework::CEntityRef<CGameObject> object;
        float x, y, scaleX, scaleY, angle, z;
    };
    // A control that rides on the panel, at a fixed offset from its centre.
    struct SPanelMember
    {
        ZemtaFramework::CEntityRef<CGameObject> object;
        float dx, dy;
    };

    explicit CLevelEditor(CPlayField& playField);

    void CreateControls();
    CGameObject* CreateControl(const std::string& name, const std::string& picture, float x, float y, float z);
    void CreateField(const std::string& name, float dx, float dy, float z, float widthScale,
                     ZemtaFramework::CEntityRef<Brackwen::CTextEntity>& text);
    void Select(CGameObject* object);
    // The first change after a selection (or an undo or a reset) records the selected object.
    void OpenUndoStep();
    void Restore(const SUndoRecord& record);
    // After every change: the handles around the selected object and the fields.
    void Refresh();
    void PlaceHandles();
    void ShowFields();
    void MovePanel(float x, float y);

    ZemtaFramework::CEntityRef<CPlayField> m_playField;
    ZemtaFramework::CEntityRef<CGameObject> m_selected;
    // Stopped by the editor, and so to be let go again on close.
    bool m_stoppedPlayField = false;

    std::vector<ZemtaFramework::CEntityRef<CGameObject>> m_controls;
    ZemtaFramework::CEntityRef<CGameObject> m_panel;
    std::vector<SPanelMember> m_panelMembers;
    ZemtaFramework::CEntityRef<CGameObject> m_sizers[4];
    ZemtaFramework::CEntityRef<CGameObject> m_mover;
    ZemtaFramework::CEntityRef<CGameObject> m_rotator;
    ZemtaFramework::CEntityRef<Brackwen::CTextEntity> m_nameField;
    ZemtaFramework::CEntityRef<Brackwen::CTextEntity> m_xField;
    ZemtaFramework::CEntityRef<Brackwen::CTextEntity> m_yField;
    ZemtaFramework::CEntityRef<Brackwen::CTextEntity> m_zField;
    ZemtaFramework::CEntityRef<Brackwen::CTextEntity> m_angleField;

    EDragMode m_dragMode = EDragMode::None;
    orbVector m_pressOffset;
    orbVector m_lastDragPoint;
    float m_pressScaleX = 1.0f;
    float m_pressScaleY = 1.0f;
    float m_pressAngle = 0.0f;

    std::deque<SUndoRecord> m_undo;
    bool m_undoStepOpen = false;
    std::set<std::string> m_changedNames;
};
