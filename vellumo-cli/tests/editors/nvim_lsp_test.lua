-- Run by nvim_lsp_test.sh inside headless Neovim: loads the shipped Neovim
-- snippet, lets Neovim's own language server client talk to `vellumo-cli lsp`
-- on three projects, and writes what the editor shows to results.txt for the
-- shell script to judge:
--   diagnostic=LINE CODE MESSAGE   each error shown in broken/input.vlm
--   definition_section=NUMBER      the target whose definition was asked for
--   definition_file=PATH           the buffer the jump landed in
--   definition_line=LINE           the cursor's line there
--   format_edits=N                 the edits the server sent for spaces/input.vlm
--   (and formatted.vlm: that buffer after the edits)
--   error=TEXT                     a step that could not be done
--   done=1                         written last, also after an error
-- Every wait is bounded, and Neovim always quits.
--
-- Environment: VELLUMO_CLI (the program), VELLUMO_NVIM_SNIPPET (editors/nvim/vellumo.lua),
-- VELLUMO_EDITOR_TEST_DIR (holds the projects broken/, sample/ and spaces/).

local work = assert(os.getenv('VELLUMO_EDITOR_TEST_DIR'), 'VELLUMO_EDITOR_TEST_DIR is not set')
local wait_ms = 20000
local results = {}

local function record(key, value)
  table.insert(results, key .. '=' .. tostring(value):gsub('\n', ' '))
end

local uv = vim.uv or vim.loop
local islist = vim.islist or vim.tbl_islist

local function elapsed_since(start)
  return uv.now() - start
end

local function open(path)
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  return vim.api.nvim_get_current_buf()
end

local function attached_clients(bufnr)
  if vim.lsp.get_clients then
    return vim.lsp.get_clients({ bufnr = bufnr })
  end
  return vim.lsp.buf_get_clients(bufnr)
end

-- The snippet's client of the buffer once it is initialized, or an error.
local function client_of(bufnr)
  local found
  vim.wait(wait_ms, function()
    for _, client in pairs(attached_clients(bufnr)) do
      if client.name == 'vellumo' and client.initialized then
        found = client
        return true
      end
    end
    return false
  end, 20)
  if not found then
    error('no initialized vellumo client for ' .. vim.api.nvim_buf_get_name(bufnr), 0)
  end
  return found
end

-- Sends a request until it has a result that is not empty (the server may
-- still be checking the project when the first one arrives), within wait_ms.
local function request_until_answered(client, bufnr, method, params)
  local start = uv.now()
  repeat
    local response = client.request_sync(method, params, 5000, bufnr)
    if response and response.err then
      error(method .. ' failed: ' .. vim.inspect(response.err), 0)
    end
    local result = response and response.result
    if result ~= nil and result ~= vim.NIL and not (type(result) == 'table' and vim.tbl_isempty(result)) then
      return result
    end
    vim.wait(200)
  until elapsed_since(start) > wait_ms
  error(method .. ' gave no answer within ' .. wait_ms .. ' ms', 0)
end

-- The source with an error: the errors Neovim shows under its lines.
local function check_diagnostics()
  local bufnr = open(work .. '/broken/input.vlm')
  client_of(bufnr)
  local function errors()
    return vim.diagnostic.get(bufnr, { severity = vim.diagnostic.severity.ERROR })
  end
  vim.wait(wait_ms, function()
    return #errors() > 0
  end, 20)
  for _, diagnostic in ipairs(errors()) do
    local lsp_data = diagnostic.user_data and diagnostic.user_data.lsp or {}
    local code = diagnostic.code or lsp_data.code or '-'
    record('diagnostic', string.format('%d %s %s', diagnostic.lnum + 1, code, diagnostic.message))
  end
end

-- The SIDECAR file: from the first injection's target section to its heading.
local function check_definition()
  local bufnr = open(work .. '/sample/SIDECAR/sidecar.yaml')
  local client = client_of(bufnr)
  local lines = vim.api.nvim_buf_get_lines(bufnr, 0, -1, true)
  local in_injections = false
  local row, col, section
  for index, line in ipairs(lines) do
    if line:match('^injections:') then
      in_injections = true
    elseif in_injections and line:match('^%s+section:%s*"%d') then
      col = line:find('"', 1, true)  -- byte index of the quote: the 0-based column of the first digit
      section = line:match('"([%d%.]+)"')
      row = index
      break
    end
  end
  if not row then
    error('no section target below injections: in the SIDECAR file', 0)
  end
  record('definition_section', section)
  vim.api.nvim_win_set_cursor(0, { row, col })
  local params = vim.lsp.util.make_position_params(0, client.offset_encoding)
  local result = request_until_answered(client, bufnr, 'textDocument/definition', params)
  local location = islist(result) and result[1] or result
  local jumped
  if vim.lsp.util.show_document then
    jumped = vim.lsp.util.show_document(location, client.offset_encoding, { focus = true })
  else
    jumped = vim.lsp.util.jump_to_location(location, client.offset_encoding)
  end
  if not jumped then
    error('could not jump to ' .. vim.inspect(location), 0)
  end
  record('definition_file', vim.api.nvim_buf_get_name(0))
  record('definition_line', vim.api.nvim_win_get_cursor(0)[1])
end

-- A source with trailing spaces, formatted by the server.
local function check_formatting()
  local bufnr = open(work .. '/spaces/input.vlm')
  local client = client_of(bufnr)
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(bufnr) },
    options = { tabSize = 4, insertSpaces = true },
  }
  local response, failure = client.request_sync('textDocument/formatting', params, wait_ms, bufnr)
  if not response then
    error('textDocument/formatting: ' .. tostring(failure), 0)
  end
  if response.err then
    error('textDocument/formatting failed: ' .. vim.inspect(response.err), 0)
  end
  local edits = response.result
  if edits == nil or edits == vim.NIL then
    edits = {}
  end
  record('format_edits', #edits)
  vim.lsp.util.apply_text_edits(edits, bufnr, client.offset_encoding)
  vim.fn.writefile(vim.api.nvim_buf_get_lines(bufnr, 0, -1, true), work .. '/formatted.vlm')
end

-- Runs one step; false when it failed.
local function run_step(step)
  local ok, message = pcall(step)
  if not ok then
    record('error', message)
  end
  return ok
end

local function main()
  vim.g.vellumo_cli = assert(os.getenv('VELLUMO_CLI'), 'VELLUMO_CLI is not set')
  vim.lsp.set_log_level('warn')
  vim.cmd('filetype on')
  vim.cmd('syntax on')
  dofile(assert(os.getenv('VELLUMO_NVIM_SNIPPET'), 'VELLUMO_NVIM_SNIPPET is not set'))
  -- A server that does not start fails the first step; the others would
  -- only wait for it again.
  if not run_step(check_diagnostics) and #attached_clients(0) == 0 then
    error('the later steps need a running server', 0)
  end
  run_step(check_definition)
  run_step(check_formatting)
end

run_step(main)
record('done', 1)
vim.fn.writefile(results, work .. '/results.txt')
vim.cmd('qa!')
