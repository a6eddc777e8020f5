<%
-- The order of many system messages edited at once, for administrators: a
-- grid form with one order box per message (db2DLinkTextBox and
-- db2DLinkForm per row), written back by db2DUpdate. ?from= and ?to= limit
-- the order range, ?q= keeps the keys that contain the text.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
local lang = frame.lang
frame.TakeLogin()

local is_admin = frame.IsAdmin()
local ap = qvTome.AspProc()
local function encode(value) return Server.HTMLEncode(value or "") end
-- Saves act on posted forms only: a link or an image cannot change data.
local posted = Request.ServerVariables("REQUEST_METHOD") == "POST"

-- A whole-number limit: nil when not given, false when not a number.
local function limit(name)
  local text = Request.QueryString(name)
  if text == "" then return nil end
  return math.tointeger(tonumber(text)) or false
end
local from, to = limit("from"), limit("to")
local filter = Request.QueryString("q")

frame.Header{title = msg("SiteMsgOrderTitle")}

local function save()
  local ok, problem = pcall(ap.db2DUpdate, ap, "qvSystemMsg")
  if ok then
    Response.Write(msg("SiteSaved"))
  else
    Response.Write(msg("SiteSaveFailed") .. "<p>" .. encode(tostring(problem)) .. "</p>")
  end
end

local function filter_form() %>
<form method="get" action="msgorder.lp" class="qvFilter">
  <input type="hidden" name="lang" value="<%= lang %>">
  <label><%= msg("SiteOrderFrom") %>
  <input type="text" name="from" size="6" value="<%= encode(Request.QueryString("from")) %>"></label>
  <label><%= msg("SiteOrderTo") %>
  <input type="text" name="to" size="6" value="<%= encode(Request.QueryString("to")) %>"></label>
  <label><%= msg("SiteKeyContains") %>
  <input type="text" name="q" size="20" value="<%= encode(filter) %>"></label>
  <input type="submit" value="<%= msg("SiteShow") %>">
</form>
<% end

-- The rows in the order range; the key filter applies while writing them.
local function open_rows()
  local where = {}
  if from then where[#where + 1] = string.format("dbOrder >= %d", from) end
  if to then where[#where + 1] = string.format("dbOrder <= %d", to) end
  local clause = #where > 0 and "WHERE " .. table.concat(where, " AND ") or ""
  ap:dbOpen("qvSystemMsg", "ID, dbName, dbOrder, Stamp", clause .. " ORDER BY dbOrder, ID")
end

local function grid()
  open_rows()
  local rs, wanted, shown = ap.RecordSet, filter:lower(), 0 %>
<form method="POST" action="<%= encode(sv.ThisURLFull) %>" name="qvMsgOrder">
<div class="qvWide"><table class="qvList">
<tr><th><%= msg("SiteMsgKey") %></th><th><%= msg("dbOrder") %></th></tr>
<% while not rs.EOF do
    local name = rs("dbName") or ""
    if wanted == "" or name:lower():find(wanted, 1, true) then
      shown = shown + 1 %>
<tr><td class="qvKey"><a href="msgedit.lp?id=<%= rs("ID") %>&amp;lang=<%= lang %>"><%= encode(name) %></a></td>
  <td><label><span class="qvHidden"><%= msg("dbOrder") %> <%= encode(name) %></span>
    <% ap:db2DLinkTextBox("dbOrder", 6) ap:db2DLinkForm() %></label></td></tr>
<%  end
    rs:MoveNext()
  end %>
</table></div>
<% if shown == 0 then
    Response.Write(msg("SiteNoMessages"))
  else %>
<p><input type="submit" name="qvSave" value="<%= msg("ButtonSubmit") %>"></p>
<% end %>
</form>
<% ap:dbClose()
end

if not is_admin then
  Response.Write(msg("SiteAdminOnly"))
  sv:Login()
else
  if posted and Request.Form("qvID_List") ~= "" then save() end
  filter_form()
  if from == false or to == false then
    Response.Write(msg("SiteBadLimits"))
  else
    grid()
  end %>
<p><a href="msgedit.lp?lang=<%= lang %>"><%= msg("SiteMsgEditTitle") %></a></p>
<% end %>

<% frame.Footer() %>
