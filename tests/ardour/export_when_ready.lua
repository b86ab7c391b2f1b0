-- The export both Ardour scripts make, loaded by each with dofile: it starts only once Ardour's
-- latency compensation is in effect for every route of the session.
--
-- Ardour's export begins with a preroll as long as the session's worst playback latency, and
-- starts each route when the preroll left is that route's own playback latency. A route whose
-- latency Ardour has not worked out yet (a new track, for some cycles after it is connected; a
-- reloaded one, until the engine has run) counts as one without latency: it starts only after
-- the preroll, and comes that many frames late into the export. So the export waits until every
-- route's playback latency is the session's worst and has stayed so for a while, and reports how
-- far the track's still fell short when it started: the export's offset, by which Ardour plays
-- the track late.

local POLL_MICROSECONDS = 10000
local STEADY_POLLS = 10      -- ready for 100 ms in a row
local MOST_POLLS = 3000      -- then export anyway after 30 s, and say so

local function every_route_compensated()
  local preroll = Session:worst_latency_preroll()
  for route in Session:get_routes():iter() do
    if route:playback_latency(false) ~= preroll then return false end
  end
  return true
end

-- Exports the first `frames` frames of the session into `folder` as `name` with the export
-- preset `preset_id`, once the session is ready. Reports "export_start", the milliseconds
-- waited, whether the session was ready, the session's preroll and the export's offset for
-- `track`, then "exported" and the frame count.
function export_when_ready(report, track, name, folder, frames, preset_id)
  local polls, steady = 0, 0
  while steady < STEADY_POLLS and polls < MOST_POLLS do
    if every_route_compensated() then steady = steady + 1 else steady = 0 end
    ARDOUR.LuaAPI.usleep(POLL_MICROSECONDS)
    polls = polls + 1
  end
  local preroll = Session:worst_latency_preroll()
  report("export_start", polls * POLL_MICROSECONDS // 1000, tostring(steady >= STEADY_POLLS), preroll,
    preroll - track:playback_latency(false))

  local export = Session:simple_export()
  export:set_name(name)
  export:set_folder(folder)
  export:set_range(0, frames)
  assert(export:set_preset(preset_id), "Ardour does not know the export preset " .. preset_id)
  assert(export:run_export(), "the export failed")
  report("exported", frames)
end
