// The names of the string event bus: every event the game emits or hears, spelled as stored and compared.
//
// The bus compares names by exact, case-sensitive content, so a name is written once here and used through
// these constants. Several spellings look wrong and must stay as they are: "DEFEATE", "SHOW_MANUEL_AIM" and
// "SHOW_MANUEL_CONTROLL" against "HIDE_MANUAL_CONTROLL", "COLORING_OBJ_ONENABLE" against "COLORING_OBJ_DISABLE".
// Payload kinds: int for ACTIVATED_SPAWN_POINT, ON_RELOAD_ENEMY, SET_CONTROLL_PLAYER,
// UPDATE_TEXT_CURRENT_SPAWN_POINT; float for CASH_ADD and CHANGE_TIME_SCALE; bool for TOGGLE_SHOW_UI; the emitting
// object for COLORING_OBJ_ONENABLE, COLORING_OBJ_DISABLE, DID_INIT_ENEMY, KILL_HOSTAGE, LEVEL_DID_LOAD,
// ON_KILL_ENEMY, STARTED_PROGRESS_LEVEL; none for the rest. Never "fix" a spelling: listeners would go deaf.
#pragma once

#include <array>

namespace MyUtilites::EventNames {

// int: index of the station whose enemies were just activated.
inline constexpr const char* ACTIVATED_SPAWN_POINT = "ACTIVATED_SPAWN_POINT";
// none: the debug button asks for one more enemy at the current station.
inline constexpr const char* ADD_ENEMY_ON_SPAWN = "ADD_ENEMY_ON_SPAWN";
// none: no living enemy is left at the station.
inline constexpr const char* ALL_ENEMY_DESTROY = "ALL_ENEMY_DESTROY";
// none: a blast shakes the camera.
inline constexpr const char* CAMERA_SHAKE = "CAMERA_SHAKE";
// float: coins earned by a kill.
inline constexpr const char* CASH_ADD = "CASH_ADD";
// float: the new global time scale.
inline constexpr const char* CHANGE_TIME_SCALE = "CHANGE_TIME_SCALE";
// none: a base room is being left.
inline constexpr const char* CLICK_CLOSE_ROOM = "CLICK_CLOSE_ROOM";
// object: the Coloring component that was enabled.
inline constexpr const char* COLORING_OBJ_ONENABLE = "COLORING_OBJ_ONENABLE";
// object: the Coloring component that was disabled.
inline constexpr const char* COLORING_OBJ_DISABLE = "COLORING_OBJ_DISABLE";
// none: an enemy reached the player.
inline constexpr const char* DEFEATE = "DEFEATE";
// object: the EnemyPuppet that finished its set-up.
inline constexpr const char* DID_INIT_ENEMY = "DID_INIT_ENEMY";
// none: the manual-control hint is hidden.
inline constexpr const char* HIDE_MANUAL_CONTROLL = "HIDE_MANUAL_CONTROLL";
// object: the Hostage that was killed.
inline constexpr const char* KILL_HOSTAGE = "KILL_HOSTAGE";
// none: a boss rocket was destroyed.
inline constexpr const char* KILL_ROCKET = "KILL_ROCKET";
// none: the level is left for the start screen.
inline constexpr const char* LEVEL_BACK = "LEVEL_BACK";
// object: the Level that just started.
inline constexpr const char* LEVEL_DID_LOAD = "LEVEL_DID_LOAD";
// none: the next level has been loaded.
inline constexpr const char* LEVEL_NEXT = "LEVEL_NEXT";
// none: the game resumes after a revival.
inline constexpr const char* LEVEL_RECOVER = "LEVEL_RECOVER";
// none: the level is played again after a loss.
inline constexpr const char* LEVEL_RESTART = "LEVEL_RESTART";
// none: the last station is cleared and the win delay is over.
inline constexpr const char* MISSION_END = "MISSION_END";
// object: the EnemyPuppet that was killed.
inline constexpr const char* ON_KILL_ENEMY = "ON_KILL_ENEMY";
// int: how many of the respawned enemies had been down.
inline constexpr const char* ON_RELOAD_ENEMY = "ON_RELOAD_ENEMY";
// none: a weapon reload (nobody emits it).
inline constexpr const char* ON_RELOAD_WEAPON = "ON_RELOAD_WEAPON";
// none: a weapon fired one shot.
inline constexpr const char* ON_SHOT = "ON_SHOT";
// none: the player starts walking to the next station.
inline constexpr const char* PLAYER_START_MOVE = "PLAYER_START_MOVE";
// none: the player arrived at a station.
inline constexpr const char* PLAYER_END_MOVE = "PLAYER_END_MOVE";
// none: the debug button skips to the next station.
inline constexpr const char* PLAYER_NEXT_POINT_SPAWN = "PLAYER_NEXT_POINT_SPAWN";
// int: the shooting control switch, 0 or 1.
inline constexpr const char* SET_CONTROLL_PLAYER = "SET_CONTROLL_PLAYER";
// none: the manual aiming hint is shown.
inline constexpr const char* SHOW_MANUEL_AIM = "SHOW_MANUEL_AIM";
// none: the manual-control hint is shown.
inline constexpr const char* SHOW_MANUEL_CONTROLL = "SHOW_MANUEL_CONTROLL";
// object: the LevelProgressBar that started.
inline constexpr const char* STARTED_PROGRESS_LEVEL = "STARTED_PROGRESS_LEVEL";
// none: the level starts moving.
inline constexpr const char* TAP_TO_PLAY = "TAP_TO_PLAY";
// bool: interface graphics shown.
inline constexpr const char* TOGGLE_SHOW_UI = "TOGGLE_SHOW_UI";
// none: tuning values or the weapon changed; listeners re-read them.
inline constexpr const char* UPDATE_CONSTANTS = "UPDATE_CONSTANTS";
// int: the current station's number (nobody emits it).
inline constexpr const char* UPDATE_TEXT_CURRENT_SPAWN_POINT = "UPDATE_TEXT_CURRENT_SPAWN_POINT";
// none: the chain of result panels after a win has ended.
inline constexpr const char* WIN = "WIN";

// Every name above, in the order of the event catalogue.
inline constexpr std::array<const char*, 36> All = {
    ACTIVATED_SPAWN_POINT, ADD_ENEMY_ON_SPAWN,   ALL_ENEMY_DESTROY,
    CAMERA_SHAKE,          CASH_ADD,             CHANGE_TIME_SCALE,
    CLICK_CLOSE_ROOM,      COLORING_OBJ_ONENABLE, COLORING_OBJ_DISABLE,
    DEFEATE,               DID_INIT_ENEMY,       HIDE_MANUAL_CONTROLL,
    KILL_HOSTAGE,          KILL_ROCKET,          LEVEL_BACK,
    LEVEL_DID_LOAD,        LEVEL_NEXT,           LEVEL_RECOVER,
    LEVEL_RESTART,         MISSION_END,          ON_KILL_ENEMY,
    ON_RELOAD_ENEMY,       ON_RELOAD_WEAPON,     ON_SHOT,
    PLAYER_START_MOVE,     PLAYER_END_MOVE,      PLAYER_NEXT_POINT_SPAWN,
    SET_CONTROLL_PLAYER,   SHOW_MANUEL_AIM,      SHOW_MANUEL_CONTROLL,
    STARTED_PROGRESS_LEVEL, TAP_TO_PLAY,         TOGGLE_SHOW_UI,
    UPDATE_CONSTANTS,      UPDATE_TEXT_CURRENT_SPAWN_POINT, WIN,
};

} // namespace MyUtilites::EventNames
