-- The sprite scene of bench/sprites.cpp in LÖVE 11, drawn as ours is: N moving, bouncing 26 x 37
-- sprites, one draw() each (LÖVE batches them), point sampling, every frame presented to the
-- window, and a loop of its own that never sleeps (LÖVE's default loop sleeps 1 ms a frame).
-- Prints the mean frame time in ms over FRAMES frames after 30 warm-up frames.
local N = tonumber(os.getenv("BUNNIES") or "10000")
local FRAMES = tonumber(os.getenv("FRAMES") or "300")
local W, H, SW, SH = 1280, 720, 26, 37
local MAXX, MAXY = W - SW, H - SH
local img, b

local function load()
  -- The sprite's pixels as ours makes them.
  local d = love.image.newImageData(SW, SH)
  d:mapPixel(function(x, y) return 1, (x % 4) * 64 / 255, (y % 5) * 51 / 255, 1 end)
  img = love.graphics.newImage(d)
  img:setFilter("nearest", "nearest")
  b = {}
  love.math.setRandomSeed(1)
  for i = 1, N do
    b[i] = {x = love.math.random() * MAXX, y = love.math.random() * MAXY,
            vx = love.math.random() * 10 - 5, vy = love.math.random() * 10 - 5}
  end
end

local function update()
  for i = 1, N do
    local p = b[i]
    p.x = p.x + p.vx; p.y = p.y + p.vy; p.vy = p.vy + 0.75
    if p.x < 0 then p.x = 0; p.vx = -p.vx elseif p.x > MAXX then p.x = MAXX; p.vx = -p.vx end
    if p.y > MAXY then p.y = MAXY; p.vy = -p.vy * 0.85 elseif p.y < 0 then p.y = 0; p.vy = 0 end
  end
end

local function draw()
  for i = 1, N do local p = b[i]; love.graphics.draw(img, p.x, p.y) end
end

-- LÖVE's own loop (events, update, clear, draw, present) without its sleep.
function love.run()
  load()
  love.timer.step()
  local frame, t0 = 0, nil
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    love.timer.step()
    update()
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    draw()
    love.graphics.present()
    frame = frame + 1
    if frame == 30 then t0 = love.timer.getTime() end
    if frame == 30 + FRAMES then
      local ms = (love.timer.getTime() - t0) * 1000 / FRAMES
      io.stdout:write(string.format("N=%d mean_frame_ms=%.3f renderer=%s\n", N, ms,
                                    select(4, love.graphics.getRendererInfo())))
      io.stdout:flush()
      return 0
    end
  end
end
