<%
-- Lists the system messages of the database through AspProc: one dbOpen,
-- then a loop over the shared record set. ?q= keeps the keys that contain
-- the given text; ?lang=n shows the second language's label texts.
local frame = require("frame")
frame.Start()
local lang = frame.lang
local filter = Request.QueryString("q")
local wanted = filter:lower()

-- Messages are HTML by design; here their source text is shown.
local function cell(value)
  return Server.HTMLEncode(value or "")
end

-- The language links keep the filter.
frame.Header{title = frame.Msg("SiteMessagesTitle"),
             params = filter ~= "" and {{"q", filter}} or nil}
%>
<form method="get" action="messages.lp" class="qvFilter">
  <input type="hidden" name="lang" value="<%= lang %>">
  <label><%= frame.Msg("SiteKeyContains") %>
  <input type="text" name="q" value="<%= Server.HTMLEncode(filter) %>" size="30"></label>
  <input type="submit" value="<%= frame.Msg("SiteShow") %>">
</form>

<div class="qvWide" tabindex="0"><table class="qvList">
<tr><th><%= frame.Msg("SiteMsgKey") %></th><th><%= frame.Msg("SiteMsgEnglish") %></th>
  <th><%= frame.Msg("SiteMsgDutch") %></th><th><%= frame.Msg("dbOrder") %></th></tr>
<%
local ap = qvTome.AspProc()
ap:dbOpen("qvSystemMsg", "dbName, dbMsg_e, dbMsg_n, dbOrder", "order by dbOrder, ID")
local rs = ap.RecordSet
local shown, total = 0, 0
while not rs.EOF do
  total = total + 1
  local name = rs("dbName") or ""
  if wanted == "" or name:lower():find(wanted, 1, true) then
    shown = shown + 1 %>
<tr><td class="qvKey"><%= cell(name) %></td><td><%= cell(rs("dbMsg_e")) %></td>
  <td><%= cell(rs("dbMsg_n")) %></td><td><%= rs("dbOrder") %></td></tr>
<%
  end
  rs:MoveNext()
end
ap:dbClose()
%>
</table></div>
<p><%= shown %> / <%= total %></p>

<% frame.Footer() %>
