-- Brambix's channel to the machine it started. Requests and replies are whole files in a private folder
-- named by BRAMBIX_LIVE, each written under a scratch name and renamed, so neither side reads half a file.
-- What this release of MAME offers is asked of MAME itself, never of its version.
local dir = os.getenv("BRAMBIX_LIVE")
local user = os.getenv("BRAMBIX_USER_SCRIPT")

local function run_user_script()
    if user and user ~= "" then
        local ok, err = pcall(dofile, user)
        if not ok then
            print("Brambix: the autoboot script " .. user .. " failed: " .. tostring(err))
        end
    end
end

if not dir or dir == "" then
    run_user_script()
    return
end

local machine = manager.machine
if type(machine) == "function" then
    machine = manager:machine()
end

local function flat(value)
    return (tostring(value or ""):gsub("[%c]", " "))
end

local function put(name, text)
    local scratch = dir .. "/" .. name .. ".part"
    local file = io.open(scratch, "w")
    if not file then
        return
    end
    file:write(text)
    file:close()
    os.rename(scratch, dir .. "/" .. name)
end

local notifier = "none"
local function state_lines()
    local lines = { "brambix-live 1", "notifier " .. notifier, "paused " .. (machine.paused and "1" or "0") }
    local pid = io.open("/proc/self/stat", "r")
    if pid then
        local stat = pid:read("*l") or ""
        pid:close()
        local number = stat:match("^(%d+)")
        if number then
            lines[#lines + 1] = "pid " .. number
        end
    end
    for tag, image in pairs(machine.images) do
        lines[#lines + 1] = "image\t" .. flat(tag) .. "\t" .. flat(image.brief_instance_name) .. "\t" ..
                                flat(image.exists and image.filename or "")
    end
    -- A card's tag is its slot's tag and the option's name.
    local devices = machine.devices
    for tag, _ in pairs(machine.slots) do
        local prefix = tag .. ":"
        for child, _ in pairs(devices) do
            if child:sub(1, #prefix) == prefix and not child:find(":", #prefix + 1, true) then
                lines[#lines + 1] = "card\t" .. flat(tag) .. "\t" .. flat(child:sub(#prefix + 1))
            end
        end
    end
    return lines
end

local function reply(id, err)
    local lines = state_lines()
    table.insert(lines, 2, "id " .. id)
    table.insert(lines, 3, err and ("error " .. flat(err)) or "ok")
    put("reply", table.concat(lines, "\n") .. "\n")
end

local function fields(line)
    local out = {}
    for part in (line .. "\t"):gmatch("([^\t]*)\t") do
        out[#out + 1] = part
    end
    return out
end

-- A state save happens at the end of a frame: its reply waits for the file.
local pending_save = nil

local actions = {}
actions.load = function(id, tag, file)
    local image = machine.images[tag]
    if not image then
        return "no drive " .. tag
    end
    -- A refused image leaves the drive empty: the one it held goes back in.
    local before = image.exists and image.filename or nil
    local function refused(why)
        if before and before ~= file then
            pcall(function() return image:load(before) end)
        end
        return why
    end
    local ok, result = pcall(function() return image:load(file) end)
    if not ok then
        return refused(result)
    end
    -- Some releases answer "pass" or "fail", others nothing or MAME's reason.
    if result ~= nil and result ~= true and result ~= "pass" and result ~= "" then
        return refused("MAME: " .. flat(result))
    end
    if not image.exists then
        return refused("the drive did not take " .. file)
    end
end
actions.unload = function(id, tag)
    local image = machine.images[tag]
    if not image then
        return "no drive " .. tag
    end
    image:unload()
end
actions.pause = function()
    if machine.pause then machine:pause() else emu.pause() end
end
actions.resume = function()
    if machine.resume then machine:resume() else emu.unpause() end
end
actions.reset = function() machine:soft_reset() end
actions.savestate = function(id, file)
    os.remove(file)
    machine:save(file)
    pending_save = { id = id, file = file, frames = 0 }
    return false
end
actions.loadstate = function(id, file)
    local probe = io.open(file, "rb")
    if not probe then
        return "no state file " .. file
    end
    probe:close()
    machine:load(file)
end
actions.snapshot = function()
    machine.video:snapshot()
end
actions.state = function() end
actions.exit = function(id)
    reply(id, nil)
    machine:exit()
    return false
end

local function poll()
    if pending_save then
        pending_save.frames = pending_save.frames + 1
        local file = io.open(pending_save.file, "rb")
        local size = file and file:seek("end") or 0
        if file then
            file:close()
        end
        if size > 0 then
            reply(pending_save.id, nil)
            pending_save = nil
        elseif pending_save.frames > 30 then
            reply(pending_save.id, "MAME wrote no state to " .. pending_save.file)
            pending_save = nil
        end
        -- One reply file at a time: the next request waits for the save's.
        return
    end
    -- Taken by a rename, so a request put while this one is read is never removed unread.
    local taken = dir .. "/request.taken"
    if not os.rename(dir .. "/request", taken) then
        return
    end
    local file = io.open(taken, "r")
    if not file then
        return
    end
    local line = file:read("*l") or ""
    file:close()
    os.remove(taken)
    local words = fields(line)
    local id = tonumber(words[1]) or 0
    local action = actions[words[2] or ""]
    if not action then
        reply(id, "unknown request " .. (words[2] or ""))
        return
    end
    local ok, result = pcall(action, id, words[3], words[4])
    if not ok then
        reply(id, result)
    elseif result ~= false then
        reply(id, result)
    end
end

local started = false
local function frame()
    if not started then
        started = true
        put("hello", table.concat(state_lines(), "\n") .. "\n")
    end
    -- Guarded: a fault in one request must not end the channel (and 0.228 answered nothing without it).
    local ok, err = pcall(poll)
    if not ok then
        print("Brambix: " .. tostring(err))
    end
end

-- The subscription must be kept, or the notifier ends with it.
if emu.add_machine_frame_notifier then
    notifier = "add_machine_frame_notifier"
    brambix_live_subscription = emu.add_machine_frame_notifier(frame)
elseif emu.register_frame_done then
    notifier = "register_frame_done"
    emu.register_frame_done(frame)
    -- Where frames stop while the machine is paused, a periodic call still hears Resume.
    if emu.register_periodic then
        emu.register_periodic(frame)
    end
end

run_user_script()
