-- The editor files in Neovim: the filetype is detected from the name, and the syntax file
-- gives each part of a line its group; the TextMate grammar is JSON that names the format.
--   EDITORS=editors SAMPLE=file.zfp nvim --headless --clean -c "luafile syntax_session.lua"

local editors = os.getenv("EDITORS")
local failures = {}

local ok, err = pcall(function()
  vim.opt.runtimepath:prepend(editors .. "/vim")
  vim.cmd("filetype on")
  vim.cmd("syntax on")
  vim.cmd("runtime! ftdetect/*.vim")
  vim.cmd("edit " .. os.getenv("SAMPLE"))
  if vim.bo.filetype ~= "zfp" then
    table.insert(failures, "filetype is '" .. vim.bo.filetype .. "'")
  end
  -- line, column (from 1) and the group expected there
  local cases = {
    { 1, 1, "zfpComment" },   -- # a comment
    { 2, 1, "zfpSection" },   -- graph
    { 3, 3, "zfpLabel" },     -- glow: Layer2D
    { 3, 9, "zfpClass" },
    { 4, 5, "zfpField" },     -- tint = #ff8000ff   # orange
    { 4, 12, "zfpColour" },
    { 4, 24, "zfpComment" },
    { 5, 5, "zfpField" },     -- size = (0.5, 0.25)
    { 5, 13, "zfpNumber" },
    { 6, 5, "zfpClass" },     -- RenderTarget
    { 7, 3, "zfpKeyword" },   -- include "parts/a.zfp"
    { 7, 12, "zfpString" },
    { 11, 15, "zfpKeyword" }, -- clip glow from @foundry to 2bar
    { 11, 20, "zfpTime" },
    { 11, 32, "zfpTime" },
  }
  for _, c in ipairs(cases) do
    local name = vim.fn.synIDattr(vim.fn.synID(c[1], c[2], 1), "name")
    if name ~= c[3] then
      table.insert(failures, c[1] .. ":" .. c[2] .. " is '" .. name .. "', not " .. c[3])
    end
  end
  local file = io.open(editors .. "/textmate/zfp.tmLanguage.json")
  local grammar = vim.json.decode(file:read("*a"))
  file:close()
  if grammar.scopeName ~= "source.zfp" or grammar.fileTypes[1] ~= "zfp" or #grammar.patterns < 5 then
    table.insert(failures, "the TextMate grammar does not name the format")
  end
end)
if not ok then
  table.insert(failures, tostring(err))
end
if #failures > 0 then
  io.stderr:write("syntax session: " .. table.concat(failures, "; ") .. "\n")
  vim.cmd("cquit 1")
end
vim.cmd("qall!")
