-- Vellumo in Neovim (0.7 or later): files ending in .vlm get the filetype
-- vellumo and the Vim syntax file that comes with this one, and the language
-- server `vellumo-cli lsp` runs for them and for the YAML files of a SIDECAR
-- directory, one server per project. Load it from your init.lua:
--
--   dofile('/usr/share/vellumo/editors/nvim/vellumo.lua')
--
-- The server is `vellumo-cli` on the PATH; set vim.g.vellumo_cli to the path
-- of another program to run that one instead.

local api = vim.api
local fn = vim.fn

-- The directory above this file holds syntax/vellumo.vim; on the runtime path
-- it gives .vlm buffers their highlighting.
local this_file = debug.getinfo(1, 'S').source:gsub('^@', '')
local editors_dir = fn.fnamemodify(this_file, ':p:h:h')
if fn.filereadable(editors_dir .. '/syntax/vellumo.vim') == 1 then
  vim.opt.runtimepath:append(editors_dir)
end

-- The project a file belongs to, as the build command finds it: a source's
-- own directory (it holds input.vlm or SIDECAR/sidecar.yaml), or the
-- directory that holds the SIDECAR directory a YAML file lies in. Nothing for
-- a YAML file outside every SIDECAR directory.
local function project_dir(path, filetype)
  local dir = fn.fnamemodify(path, ':p:h')
  if filetype == 'vellumo' then
    return dir
  end
  while true do
    if fn.fnamemodify(dir, ':t') == 'SIDECAR' then
      return fn.fnamemodify(dir, ':h')
    end
    local parent = fn.fnamemodify(dir, ':h')
    if parent == dir then
      return nil
    end
    dir = parent
  end
end

-- Neovim 0.7 has no vim.lsp.start: the client of each project is kept here.
local clients_by_project = {}

local function attach(bufnr, root)
  local config = {
    name = 'vellumo',
    cmd = { vim.g.vellumo_cli or 'vellumo-cli', 'lsp' },
    root_dir = root,
  }
  if vim.lsp.start then
    vim.lsp.start(config, { bufnr = bufnr })
    return
  end
  local id = clients_by_project[root]
  local client = id and vim.lsp.get_client_by_id(id)
  if not client or client.is_stopped() then
    id = vim.lsp.start_client(config)
    clients_by_project[root] = id
  end
  if id then
    vim.lsp.buf_attach_client(bufnr, id)
  end
end

local group = api.nvim_create_augroup('vellumo', { clear = true })

api.nvim_create_autocmd({ 'BufNewFile', 'BufRead' }, {
  group = group,
  pattern = '*.vlm',
  command = 'setfiletype vellumo',
})

api.nvim_create_autocmd('FileType', {
  group = group,
  pattern = { 'vellumo', 'yaml' },
  callback = function(args)
    local bufnr = args.buf
    local path = api.nvim_buf_get_name(bufnr)
    if path == '' or vim.bo[bufnr].buftype ~= '' then
      return
    end
    local root = project_dir(path, args.match)
    if root then
      attach(bufnr, root)
    end
  end,
})
