<%
-- The system-message editor for administrators, built on AspProc alone:
-- without ?id= it lists the messages; with ?id=N it saves a posted form
-- (dbUpdate) and shows the row's edit form (dbOpen and the bound
-- controls). The controls save the row's stamp in the session, so a save
-- made meanwhile by someone else is refused instead of overwritten.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
local lang = frame.lang
frame.TakeLogin()

local is_admin = frame.IsAdmin()
local id_text = Request.QueryString("id")
local id = id_text ~= "" and math.tointeger(tonumber(id_text)) or nil
local ap = qvTome.AspProc()

local function encode(value) return Server.HTMLEncode(value or "") end
-- Saves act on posted forms only: a link or an image cannot change data.
local posted = Request.ServerVariables("REQUEST_METHOD") == "POST"

frame.Header{title = msg("SiteMsgEditTitle")}

-- Saves the posted form of message `id`; writes what became of it.
local function save(id)
  local stamp_key = sv.DSNName .. "_qvsystemmsg_" .. id
  local ok, result = pcall(ap.dbUpdate, ap, "qvSystemMsg", "WHERE ID=" .. id)
  if not ok then
    Response.Write(msg("SiteSaveFailed") .. "<p>" .. encode(tostring(result)) .. "</p>")
  elseif result == -1 then
    Response.Write(msg("SiteMsgNotFound"))
  elseif (Session.Value(stamp_key) or "") == "" then
    Response.Write(msg("SiteSaved"))
  else
    -- dbUpdate refused a row changed meanwhile and said by whom; keep the
    -- texts typed here so they can be merged by hand.
    Response.Write(msg("SiteUnsavedText") .. "<div class=\"qvWide\" tabindex=\"0\"><table class=\"qvList\">")
    for _, field in ipairs({"dbName", "dbMsg_e", "dbMsg_n"}) do
      Response.Write("<tr><td class=\"qvKey\">" .. field .. "</td><td>" ..
                     encode(Request.Form(field)) .. "</td></tr>")
    end
    Response.Write("</table></div>")
  end
end

local function list_messages()
  Response.Write(msg("SiteMsgChoose"))
  ap:dbOpen("qvSystemMsg", "ID, dbName, dbMsg_" .. lang, "order by dbName, ID")
  local rs = ap.RecordSet %>
<div class="qvWide"><table class="qvList">
<tr><th><%= msg("SiteMsgKey") %></th>
  <th><%= msg(lang == "n" and "SiteMsgDutch" or "SiteMsgEnglish") %></th></tr>
<% while not rs.EOF do %>
<tr><td class="qvKey"><a href="msgedit.lp?id=<%= rs("ID") %>&amp;lang=<%= lang %>"><%= encode(rs("dbName")) %></a></td>
  <td><%= encode(rs("dbMsg_" .. lang)) %></td></tr>
<%  rs:MoveNext()
  end %>
</table></div>
<% ap:dbClose()
end

local function edit_form(id)
  ap:dbOpen("qvSystemMsg", "*", "WHERE ID=" .. id)
  if ap:dbRSEOF() then
    Response.Write(msg("SiteMsgNotFound"))
    return
  end %>
<form method="POST" action="msgedit.lp?id=<%= id %>&amp;lang=<%= lang %>" name="qvMsgEdit">
<% ap:dbHiddenText("qvEditMsg", "1", false) %>
<label class="qvField"><span><%= msg("SiteMsgKey") %></span>
  <% ap:dbLinkTextBox("dbName", 40) %></label>
<label class="qvField"><span><%= msg("SiteMsgEnglish") %></span>
  <% ap:dbLinkTextArea("dbMsg_e", 6, 70) %></label>
<label class="qvField"><span><%= msg("SiteMsgDutch") %></span>
  <% ap:dbLinkTextArea("dbMsg_n", 6, 70) %></label>
<p><input type="submit" name="qvSave" value="<%= msg("ButtonSubmit") %>"></p>
</form>
<% ap:dbClose()
end

if not is_admin then
  Response.Write(msg("SiteAdminOnly"))
  sv:Login()
elseif id_text ~= "" and not id then
  Response.Write(msg("SiteMsgBadID"))
elseif not id then
  list_messages()
else
  if posted and Request.Form("qvEditMsg") == "1" then save(id) end
  edit_form(id)
end
if is_admin then %>
<p><a href="msgedit.lp?lang=<%= lang %>"><%= msg("SiteMsgAll") %></a> |
  <a href="msgorder.lp?lang=<%= lang %>"><%= msg("SiteMsgOrderTitle") %></a></p>
<% end %>

<% frame.Footer() %>
