-- Second Ardour run: loads the saved session (whose MIDI region now reads a standard MIDI file),
-- reports the parameter values Ardour restored into Gorak, exports the region, then selects one
-- more program through Ardour's preset list and reports the values it brought.
--
--   ardour7-lua reload_session.lua SESSION_DIR NAME EXPORT_DIR PRESET_ID SECONDS PROGRAM [FORMAT]
--
-- FORMAT is lxvst (the default) or lv2, as for create_session.lua.
-- PROGRAM "-" reloads the control session of create_session.lua, whose track has no instrument,
-- and only exports it. Output lines are "gorak<TAB>key<TAB>value...", as in create_session.lua.

dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "export_when_ready.lua")

local session_dir, name, export_dir, preset_id, seconds, program = arg[1], arg[2], arg[3], arg[4],
  tonumber(arg[5]), tonumber(arg[6])
local with_plugin = arg[6] ~= "-"
local format = arg[7] or "lxvst"

local function report(...)
  print(table.concat({ "gorak", ... }, "\t"))
end

assert(load_session(session_dir, name), "Ardour could not load the session " .. session_dir)
local route = Session:route_by_name("Gorak")
assert(route and not route:isnil(), "the reloaded session has no track named Gorak")
local track = route:to_track()
local instrument, plugin

local function control(i)
  return instrument:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
end
local function report_values(key)
  if not with_plugin then return end
  for i = 0, plugin:parameter_count() - 1 do
    if not control(i):isnil() then
      report(key, i, string.format("%.9g", control(i):get_value()),
        string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(instrument, i)))
    end
  end
end

if with_plugin then
  instrument = track:the_instrument()
  assert(not instrument:isnil(), "the reloaded track has no instrument")
  plugin = instrument:to_insert():plugin(0)
  report("plugin", plugin:name(), plugin:unique_id())
  report("last_preset", plugin:last_preset().label)
end
report_values("restored")

local region
for r in track:playlist():region_list():iter() do region = r end
assert(region, "the reloaded track has no region")
report("region_notes", ARDOUR.LuaAPI.note_list(region:to_midiregion():model()):size())

local rate = Session:nominal_sample_rate()
export_when_ready(report, track, "midi-file", export_dir, seconds * rate, preset_id)
report_values("played")

if with_plugin then
  local uri = format == "lv2" and string.format("%s#program-%02d", plugin:unique_id(), program)
    or string.format("VST:%d:%04d", plugin:unique_id(), program)
  local preset = plugin:preset_by_uri(uri)
  assert(preset and plugin:load_preset(preset), "Ardour could not select program " .. program)
  report("last_preset", plugin:last_preset().label)
  report_values("selected")
end
close_session()
report("done")
