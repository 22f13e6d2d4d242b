-- Neovim as the server's client: it opens a project with a typo, receives the typo's
-- diagnostic, completes the class name, sees the diagnostics go, and jumps from a link to the
-- label's node in the included file. Run headless and clean:
--   ZFPROJ=build/zfproj PROJECT_DIR=dir nvim --headless --clean -c "luafile neovim_session.lua"
-- Exits 0 when every step did what it should, 1 with the reason on stderr otherwise.

local zfproj = os.getenv("ZFPROJ")
local dir = os.getenv("PROJECT_DIR")

local function fail(why)
  io.stderr:write("neovim session: " .. why .. "\n")
  vim.cmd("cquit 1")
end

local function expect(condition, why)
  if not condition then
    fail(why)
  end
end

local ok, err = pcall(function()
  vim.o.hidden = true
  vim.cmd("edit " .. dir .. "/main.zfp")
  local buf = vim.api.nvim_get_current_buf()
  local client_id = vim.lsp.start_client({ name = "zfproj", cmd = { zfproj, "lsp" }, root_dir = dir })
  expect(client_id, "the server did not start")
  expect(vim.lsp.buf_attach_client(buf, client_id), "the buffer did not attach")

  -- The typo's diagnostic, on its line and column.
  local function typo()
    for _, d in ipairs(vim.diagnostic.get(buf)) do
      if d.lnum == 2 then
        return d
      end
    end
  end
  expect(vim.wait(10000, function() return typo() ~= nil end, 20), "no diagnostic for the typo")
  local d = typo()
  expect(d.col == 8 and d.end_col == 14, "the typo is marked at " .. d.col .. "-" .. d.end_col)
  expect(d.message == "no class is called 'Layr2D'; did you mean 'Layer2D'?", "the typo's message: " .. d.message)
  expect(d.severity == vim.diagnostic.severity.ERROR, "the typo is not an error")

  -- Completing the class name typed so far.
  vim.api.nvim_buf_set_lines(buf, 2, 3, true, { "  glow: Lay" })
  local answers = vim.lsp.buf_request_sync(buf, "textDocument/completion", {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = 2, character = 11 },
  }, 10000)
  expect(answers and answers[client_id] and answers[client_id].result, "no completion answer")
  local items = answers[client_id].result
  items = items.items or items
  local chosen
  for _, item in ipairs(items) do
    if item.label == "Layer2D" then
      chosen = item
    end
  end
  expect(chosen, "Layer2D is not among the " .. #items .. " completions")
  expect(chosen.kind == vim.lsp.protocol.CompletionItemKind.Class, "Layer2D is not offered as a class")
  vim.api.nvim_buf_set_lines(buf, 2, 3, true, { "  glow: " .. chosen.label })
  expect(vim.wait(10000, function() return #vim.diagnostic.get(buf) == 0 end, 20),
    "the diagnostics stay after the class is completed")

  -- From the link's source to the label's node in the included file.
  vim.api.nvim_win_set_cursor(0, { 7, 3 })
  vim.lsp.buf.definition()
  local function arrived()
    return vim.api.nvim_buf_get_name(0):match("parts/nodes%.zfp$") ~= nil
  end
  expect(vim.wait(10000, arrived, 20), "the definition did not open parts/nodes.zfp")
  local cursor = vim.api.nvim_win_get_cursor(0)
  expect(cursor[1] == 2 and cursor[2] == 0, "the definition is at " .. cursor[1] .. ":" .. cursor[2])

  vim.lsp.stop_client(client_id)
end)
if not ok then
  fail(tostring(err))
end
vim.cmd("qall!")
